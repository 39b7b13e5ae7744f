// Chapter 1: Nuvo wakes in the garden and meets Tavi, who points to the first puzzle.
globalThis.Chapters = globalThis.Chapters || new Map();

Chapters.set(1, {
  title: "庭の門",
  actors: ["Nuvo", "Tavi"],
  async play() {
    await openScene("Talk", {
      actor: { Nuvo: { pos: [-1.5, 0, 0] }, Tavi: { pos: [1.5, 0, 0] } },
      camera: { size: 3, pos: [0, 1.6, -10] },
    });
    // The backdrop stands while the opening is told.
    await Game.call("PrefabLoader", "Load", { address: "Prop/Bg01", groupName: "Prop", aliasName: "PropBg01" })
      .catch(() => {});
    await Game.wipeIn();
    await face("Nuvo", "odoroki");
    await Game.say("Nuvo", "ここはどこ？ 門がつるでおおわれている…");
    await face("Nuvo", "komari");
    await Game.mutter("Nuvo", "だれかいるのかな…");
    await face("Tavi", "egao");
    await Game.say("Tavi", "目がさめたのね！ この庭にはあなたの力が必要なの。");
    await Game.closeBalloons();
    await face("Nuvo", "tati");
    await face("Tavi", "niko");
    await Game.say("Tavi", "同じ色を三つそろえて、つるを消してね。さあ、最初のパズルへ！");
    await face("Tavi", "tati");
    await Game.call("PrefabLoader", "Kill", { aliasName: "PropBg01" }).catch(() => {});
    await Game.call("End", "End", { MainMenu: true });
    Story.log.push("chapter1:done");
  },
});

// The speaker's face for the lines that follow: an expression played on and on ("tati" is the plain one).
function face(name, expression) {
  return Game.call(name, "PlayAnim", { plays: [{ file: expression }, { file: expression }] }).catch(() => {});
}
