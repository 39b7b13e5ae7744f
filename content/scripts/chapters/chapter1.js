// Chapter 1: Nuvo wakes in the garden and meets Tavi, who points to the first puzzle.
globalThis.Chapters = globalThis.Chapters || new Map();
Chapters.set(1, {
  title: "The garden gate",
  async play() {
    await Game.wipeOut();
    await Game.call("Talk", "TalkStart", {
      actor: { Nuvo: { pos: [0, 0, 0] }, Tavi: { pos: [2, 0, 0] } },
      camera: { size: 5, pos: [1, 4, -8] },
      MainMenu: false,
    });
    await Game.wipeIn();
    await Game.say("Nuvo", "Where am I? The gate is tangled with vines...");
    await Game.say("Tavi", "You are awake! The garden needs your help.");
    await Game.say("Tavi", "Clear the vines with three in a row. Try the first puzzle!");
    await Game.call("End", "End", { MainMenu: true });
    Story.log.push("chapter1:done");
  },
});
