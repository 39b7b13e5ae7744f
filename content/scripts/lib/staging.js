// What the chapters share to stage a scene: bringing speakers on, making props, asking the player.
(function () {
  // Brings a speaker on stage through the scene's puppet loader, unless the scene has it already.
  globalThis.castSpeaker = async function (name, kind) {
    if (await Game.call(name, "Exists", {})) return;
    if (!(await Game.call("PuppetLoader", "Exists", {}))) return;
    await Game.call("PuppetLoader", "Load", { kind: kind, puppetName: name });
  };

  // The garden's two speakers brought on behind a wipe, placed and seen as `scene` says, in a talk
  // ("Talk") or in the theatre ("Theater"); the menu is hidden. The caller wipes in when its stage stands.
  globalThis.openScene = async function (mode, scene) {
    await castSpeaker("Nuvo", "Nuvo");
    await castSpeaker("Tavi", "Irno");
    await Game.wipeOut();
    await Game.call(mode, mode === "Theater" ? "TheaterStart" : "TalkStart",
      { actor: scene.actor, camera: scene.camera, MainMenu: false });
  };

  // A prop from its template, in one of the loader's groups, standing at `pos` (in the group's space).
  globalThis.loadProp = async function (address, group, alias, pos) {
    await Game.call("PrefabLoader", "Load", { address: address, groupName: group, aliasName: alias });
    if (pos) await Game.call(alias, "SetPosition", { pos: pos });
  };

  // The index of the chosen entry of a select or floating-button answer ("{ "select": i }"), -1 when the
  // player closed it.
  globalThis.selected = function (answer) {
    try {
      const value = typeof answer === "string" ? JSON.parse(answer) : answer;
      return value && typeof value.select === "number" ? value.select : -1;
    } catch (e) {
      return -1;
    }
  };

  globalThis.choose = async function (entries, header) {
    return selected(await Game.call("select", "Select", { select: entries, header: { text: header } }));
  };

  // The player's name for the story: asked through the profile (which also sets the nickname), else null.
  globalThis.askName = async function () {
    if (!globalThis.Profile || typeof Profile.askName !== "function") return null;
    const name = await Profile.askName();
    Story.log.push("story:name " + (name ? "given" : "none"));
    return name || null;
  };
})();
