// A level: the start screen's balloon on "preStart", the result screens on "clear" and "gameover", and the
// talk after a cleared level: the truck drives off with its cargo, and a moment later the talk ends, which
// takes the player back to the field. The first level, until it is first cleared, teaches the first swap:
// the board darkens but for the pieces of a possible swap, with a caption, until a match is made.
(function () {
  const fail = (where) => (e) => console.error(where + ": " + (e && e.message ? e.message : e));
  const FILTER = "TutorialFilterTilemap";
  const TUTORIAL_MATCH = "tutorialMatch";

  class PuzzleScene extends Story.Scene {
    constructor() { super("Puzzle"); }
    async start(data) {
      this.mimlet = data.MimletName || "";
      this.tutorial = await this.beforeFirstClear().catch(() => false);
    }
    // The save counts the cleared levels: the tutorial is for a player who has cleared none, on level 1.
    async beforeFirstClear() {
      const level = Number(await Game.call("AppData", "GetValue", { target: "PuzzleLevel" })) || 1;
      const cleared = Number(await Game.call("AppData", "GetValue", { target: "PuzzleClearTotal" })) || 0;
      return level === 1 && cleared === 0;
    }
    async showTutorial() {
      this.tutorial = false;  // once a visit of the level, not again after a retry
      const cells = await Game.call(FILTER, "SuggestedCells", {});
      if (!Array.isArray(cells) || cells.length === 0) return;
      await Game.call("JSTriggerManager", "EnableSendMatchTrigger", { isEnable: true, triggerName: TUTORIAL_MATCH });
      await Game.call(FILTER, "FillAll", {});
      for (const cell of cells) await Game.call(FILTER, "RemoveTile", { tilePosition: cell });
      this.teaching = true;
      await Game.call("telop", "Text", { msg: "明るいピースを入れかえて、同じ色を3つそろえよう！" });
      Story.log.push("puzzle:tutorial");
    }
    async endTutorial() {
      if (!this.teaching) return;
      this.teaching = false;
      await Game.call("JSTriggerManager", "EnableSendMatchTrigger", { isEnable: false, triggerName: "" });
      await Game.call(FILTER, "ClearAll", {});
      await Game.call("telop", "Close", {});
      Story.log.push("puzzle:tutorialDone");
    }
    // The clear telop drops in from above the board and settles with a little bounce.
    async clear() {
      await Game.call("GameCycle", "ActivateClearScreen", {});
      await Game.call("ClearTelop", "SetPosition", { pos: [0, 160, 0] });
      await Game.call("ClearTelop", "DOMove", { pos: [0, 0, 0], duration: 0.5, easing: "OutBack" });
    }
    async talk() {
      // A level without a truck has no "TrackRoot".
      await Game.call("TrackRoot", "StartOutAnimation", {}).catch(() => {});
      await Game.wait(1);
      await Game.call("End", "End", {});
      Story.log.push("puzzle:talked");
    }
    onTrigger(name, arg) {
      if (name === "preStart") {
        Game.call("StartBalloon", "ShowAndHide", { duration: 1.5 }).catch(fail(name));
        if (this.tutorial) this.showTutorial().catch(fail("tutorial"));
      } else if (name === TUTORIAL_MATCH) this.endTutorial().catch(fail("tutorial"));
      else if (name === "clear") this.clear().catch(fail(name));
      else if (name === "gameover") Game.call("GameCycle", "ActivateGameoverScreen", {}).catch(fail(name));
      else if (name === "talk") this.talk(arg).catch(fail(name));
    }
  }

  Story.define(new PuzzleScene());
})();
