// A level: the start screen's balloon on "preStart", the result screens on "clear" and "gameover", and the
// talk after a cleared level: the truck drives off with its cargo, and a moment later the talk ends, which
// takes the player back to the field.
(function () {
  const fail = (where) => (e) => console.error(where + ": " + (e && e.message ? e.message : e));

  class PuzzleScene extends Story.Scene {
    constructor() { super("Puzzle"); }
    async start(data) { this.mimlet = data.MimletName || ""; }
    async talk() {
      // A level without a truck has no "TrackRoot".
      await Game.call("TrackRoot", "StartOutAnimation", {}).catch(() => {});
      await Game.wait(1);
      await Game.call("End", "End", {});
      Story.log.push("puzzle:talked");
    }
    onTrigger(name, arg) {
      if (name === "preStart") Game.call("StartBalloon", "ShowAndHide", { duration: 1.5 }).catch(fail(name));
      else if (name === "clear") Game.call("GameCycle", "ActivateClearScreen", {}).catch(fail(name));
      else if (name === "gameover") Game.call("GameCycle", "ActivateGameoverScreen", {}).catch(fail(name));
      else if (name === "talk") this.talk(arg).catch(fail(name));
    }
  }

  Story.define(new PuzzleScene());
})();
