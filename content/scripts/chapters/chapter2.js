// Chapter 2: on a moonlit night Tavi takes Nuvo to the little theatre behind the garden, asks what to
// call the newcomer, and gives a keepsake; the evening goes into the diary.
Diary.define(1, {
  pictureId: "Diary_Pic001",
  icon: 0,
  date: "2026-04-12T20:00:00+09:00",
  text: "イルノに庭のうらの劇場へつれていってもらった。月がまあるくて、舞台の上はどきどきした。おみやげにコインをもらった。",
});

Chapters.set(2, {
  title: "夜の劇場",
  actors: ["Nuvo", "Tavi"],
  async play() {
    await openScene("Theater", {
      actor: { Nuvo: { pos: [-2, 0, 0] }, Tavi: { pos: [2.5, 0, 0] } },
      camera: { size: 3, pos: [0, 1.6, -10] },
    });
    await loadProp("Prop/Theater/StageLamp", "Theater", "StageLamp", [-3, 0, 1]);
    await loadProp("Prop/Theater/Moon", "Theater", "Moon", [3.5, 2.5, 4]);
    await loadProp("Prop/Canvas/Caption/Theater", "Prop", "TitleCard", [-900, 0, 0]);
    await Game.wipeIn();
    // The title card slides in, the moon rises behind it.
    await Game.call("TitleCard", "DOMove", { pos: [-520, 0, 0], duration: 0.8, easing: "OutBack" });
    await Game.call("Moon", "DOMove", { pos: [3.5, 4.2, 4], duration: 2, easing: "InOutSine" });
    await Game.call("TitleCard", "WaitForMove", {});
    await Game.say("Tavi", "ここが庭のうらの小さな劇場。夜になると、月があかりをともしてくれるの。");
    await Game.call("Nuvo", "DOPath", { waypoints: [[-1.2, 0, 0.6], [-0.4, 0, 0], [0.4, 0, 0]], duration: 1.5 });
    await Game.call("Nuvo", "WaitForMove", {});
    await Game.say("Nuvo", "舞台の上って、なんだかどきどきするね。");
    await Game.call("TheaterCamera", "DOMove", { pos: [1.2, 2, -10], duration: 1.2, easing: "InOutQuad" });
    await Game.call("TheaterCamera", "WaitForMove", {});
    await Game.call("Moon", "WaitForMove", {});
    // A firework bursts over the stage and is gone by itself.
    await loadProp("Prop/Theater/Firework", "Theater", "Firework", [0, 3.2, 3]);
    await Game.say("Tavi", "見て、花火！");

    const choice = await choose(["月をながめる", "星をかぞえる"], "どうする？");
    if (choice === 1) await Game.say("Nuvo", "ひとつ、ふたつ…数えきれないや！");
    else await Game.say("Nuvo", "まるくて、あったかい光だね。");

    await Game.say("Tavi", "そういえば、まだあなたの名前を聞いていなかったね。");
    const name = await askName();
    if (name) await Game.say("Tavi", name + "、すてきな名前！ これからよろしくね。");
    else await Game.say("Tavi", "名前はまた今度おしえてね。");

    await Game.call("Tavi", "DOMove", { pos: [1.8, 0, 0], duration: 0.6 });
    await Game.call("Tavi", "WaitForMove", {});
    await Game.say("Tavi", "今夜のおみやげ。だいじにしてね。");
    await Game.call("RewardDialog", "OpenItems", { title: "劇場のおみやげ", items: [{ id: "Coin", count: 100 }] });
    await Diary.unlock(1);
    await Game.wipeOut();
    await Game.call("PrefabLoader", "KillGroup", { groupName: "Prop" });
    await Game.call("PrefabLoader", "KillGroup", { groupName: "Theater" });
    await Game.call("End", "End", { MainMenu: true });
    await Game.wipeIn();
    Story.log.push("chapter2:done");
  },
});
