// Chapter 3: a white bird brings a letter from the forest; Tavi sets out a chair for the reader, the day's
// bonus is handed out, the letter goes into the diary, and Tavi walks off towards the forest.
Diary.define(2, {
  pictureId: "Diary_Pic002",
  icon: 1,
  date: "2026-04-13T10:00:00+09:00",
  text: "白い鳥が森から手紙をはこんできた。ハナという子が、門がひらいたらあそびにきてねって。イルノが先に森への道をさがしにいった。",
});

Chapters.set(3, {
  title: "森からの手紙",
  actors: ["Nuvo", "Tavi"],
  async play() {
    await openScene("Talk", {
      actor: { Nuvo: { pos: [-1.5, 0, 0] }, Tavi: { pos: [1.5, 0, 0] } },
      camera: { size: 3.5, pos: [0, 1.2, -10] },
    });
    await loadProp("Prop/Iso/Lantern", "Field", "Lantern", [-2.5, 1.5, 0]);
    await loadProp("Prop/Iso/Bird", "Field", "Bird", [7, -7, 0]);
    await loadProp("Prop/Canvas/Caption/Letter", "Prop", "TitleCard", [520, 0, 0]);
    await Game.wipeIn();
    // The bird walks in along the path and calls out.
    await Game.call("Bird", "DOPath", { waypoints: [[5, -4, 0], [3, -2, 0], [1.5, -0.5, 0], [0.5, 0, 0]], duration: 3 });
    await Game.call("Bird", "WaitForMove", {});
    await Game.call("Bird", "Text", { msg: "ピピッ！", noWait: true });
    await Game.say("Nuvo", "白い鳥さん？ くちばしに何かくわえているよ。");
    await loadProp("Prop/Canvas/Letter", "Prop", "Letter", [0, -500, 0]);
    await Game.call("Letter", "DOMove", { pos: [0, 40, 0], duration: 0.8, easing: "OutQuad" });
    await Game.call("Letter", "WaitForMove", {});
    await Game.closeBalloons();
    await Game.call("text", "Text", { msg: "「森のみんなへ。庭の門がひらいたら、あそびにきてね。ハナより」", label: "手紙" });
    await Game.call("text", "Close", {});

    const answer = await Game.call("FloatButton", "Select", { values: ["いってみたい！", "まだこわいな"] });
    if (selected(answer) === 1) await Game.say("Tavi", "だいじょうぶ。わたしが先に道を見てくるね。");
    else await Game.say("Tavi", "じゃあ、わたしが先に森への道をさがしてくる！");
    await Game.call("Letter", "DOMove", { pos: [0, -500, 0], duration: 0.6, easing: "InQuad" });
    await loadProp("Prop/Iso/Chair", "Furniture", "Chair", [-1.5, 1, 0]);
    await Game.say("Tavi", "るすのあいだ、このいすで手紙を読みかえしてね。森はこのあたり。");
    await Game.call("FieldMap", "Show", {});
    await Game.say("Tavi", "それと、今日のぶんのおくりもの！");
    await Game.call("LoginBonusDialog", "Open", { categoryID: "spring", todayCount: 1 });
    await Diary.unlock(2);
    await Game.say("Nuvo", "手紙のこと、日記に書いておこう。");
    await Diary.open(2);

    await Game.call("PrefabLoader", "KillGroup", { groupName: "Prop" });
    // The field is back (with its markers), the menu waits: Tavi heads for the forest, off the edge of the
    // screen, where the marker keeps showing where she is; the bird flies home.
    await Game.call("End", "End", { MainMenu: true });
    await Game.call("MainMenu", "SetActive", { value: false });
    await Game.call("Bird", "DOPath", { waypoints: [[3, 2, 0], [9, 6, 0]], duration: 2 });
    await Game.call("Tavi", "DOMove", { pos: [14, -14, 0], duration: 2.5, easing: "InOutSine" });
    await Game.call("Tavi", "WaitForMove", {});
    await Game.wait(1.5);
    await Game.call("PrefabLoader", "Kill", { aliasName: "Bird" });
    Story.log.push("chapter3:done");
  },
});
