// Scenes: the game names the scene script to run (onScene), the scene reports "Loaded", receives the
// game's start data (SceneStart) and reports "Initialized". Game events arrive as onTrigger(name[, arg]),
// handed to the running scene.
(function () {
  const scenes = new Map();
  let current = null;

  class Scene {
    constructor(name) { this.name = name; }
    async load() {}
    async start(data) {}
    onTrigger(name, arg) {}
  }

  globalThis.Story = Object.freeze({
    Scene: Scene,
    define: (scene) => { scenes.set(scene.name, scene); },
    get current() { return current; },
    log: [],
  });

  const report = (cmd) => Game.call("ScriptScene", cmd);
  const fail = (where) => (e) => console.error(where + ": " + (e && e.message ? e.message : e));

  globalThis.ScriptStart = function () {
    Story.log.push("ScriptStart");
  };

  globalThis.onScene = function (name) {
    const scene = scenes.get(name);
    if (!scene) {
      console.error("onScene: no scene script " + name);
      return;
    }
    current = scene;
    Story.log.push("scene:" + name);
    scene.load().then(() => report("Loaded")).catch(fail("load " + name));
  };

  globalThis.SceneStart = function (data) {
    const scene = current;
    if (!scene) return;
    Story.log.push("start:" + scene.name);
    scene.start(data || {}).then(() => report("Initialized")).then(() => scene.run && scene.run())
      .catch(fail("start " + scene.name));
  };

  globalThis.onTrigger = function (name, arg) {
    Story.log.push("trigger:" + name);
    if (current) current.onTrigger(name, arg);
  };
})();
