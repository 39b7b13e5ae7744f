// A level: the start screen's balloon on "preStart", and the talk after the level.
Story.define(new (class extends Story.Scene {
  constructor() { super("Puzzle"); }
  async start(data) { this.mainChara = data.mainchara || ""; }
  onTrigger(name, arg) {
    if (name === "preStart") Game.call("StartBalloon", "ShowAndHide", { duration: 1.5 }).catch(() => {});
  }
})());
