// The field between levels: plays the next chapter the player has not seen (when its actors stand on the
// field), shows the main menu (pointing at the level button while the first level waits), and answers the
// menu's triggers by opening the screen each one names.
(function () {
  const fail = (where) => (e) => console.error(where + ": " + (e && e.message ? e.message : e));
  const open = (target, cmd) => Game.call(target, cmd || "Show", {}).catch(fail(target));
  const exists = (name) => Game.call(name, "Exists", {}).then((v) => v === true, () => false);

  // One page of stories: every chapter in order, then the row of those still to come.
  const StoriesPerPage = 5;
  // Only the chapters the player has seen are offered again; the next ones come on their own visits.
  function storyPage(page, seen) {
    const ids = [...Chapters.keys()].filter((id) => id <= seen).sort((a, b) => a - b);
    const pages = Math.max(1, Math.ceil((ids.length + 1) / StoriesPerPage));
    const current = Math.min(Math.max(page || 1, 1), pages);
    const rows = ids.slice((current - 1) * StoriesPerPage, current * StoriesPerPage).map((id) => ({
      id: id, name: "第" + id + "話 " + Chapters.get(id).title, consumptionResource: Chapters.get(id).stars || 0,
    }));
    if (current === pages) rows.push({ id: 0, isWaiting: true });
    return { rows: rows, page: current, prev: current > 1 ? current - 1 : current, next: current < pages ? current + 1 : current };
  }

  // What a character standing on the field says when the player taps it, by its kind; the object that
  // stands for the kind on our field.
  const Greetings = {
    Nuvo: { actor: "Nuvo", lines: ["やあ！ 今日もいい天気だね。", "パズル、いっしょにがんばろう！", "庭がどんどんきれいになるね。"] },
    Irno: { actor: "Tavi", lines: ["なあに？ わたしはここにいるよ。", "つるが消えると、花がさくの。", "つかれたら、ひとやすみしてね。"] },
  };

  // Every field runs this scene; the outdoor field tells the story, the room and the minimal field only
  // offer the menu.
  class FieldScene extends Story.Scene {
    constructor() { super("Field"); }
    async start(data) {
      this.fieldName = data.FieldName || "Field";
    }
    get tellsStory() { return this.fieldName === "Field"; }
    // A chapter plays when its speakers stand on the field or the scene's puppet loader can bring them.
    async canTalk(chapter) {
      if (await exists("PuppetLoader")) return true;
      for (const actor of chapter.actors || []) if (!(await exists(actor))) return false;
      return true;
    }
    async play(id) {
      const chapter = Chapters.get(id);
      if (!chapter || !(await this.canTalk(chapter))) return false;
      const before = Game.linesSaid();
      await chapter.play();
      Game.call("Journey", "Chapter", { chapter: id, lines: Game.linesSaid() - before }).catch(() => {});
      return true;
    }
    // The characters of the chapters seen join the player: the level select offers them as partners.
    async joinActors(seen) {
      const had = await Game.call("AppData", "GetValue", { target: "Actors" }).catch(() => null);
      const actors = Array.isArray(had) ? had.slice() : [];
      for (const [id, chapter] of Chapters)
        if (id <= seen) for (const actor of chapter.actors || []) if (!actors.includes(actor)) actors.push(actor);
      if (actors.length > (Array.isArray(had) ? had.length : 0))
        await Game.call("AppData", "SetValue", { target: "Actors", value: actors });
    }
    async run() {
      // One chapter a visit: the next the player has not seen.
      let seen = Number(await Game.load("storyChapter")) || 0;
      if (this.tellsStory && Chapters.has(seen + 1) && (await this.play(seen + 1))) {
        seen += 1;
        await Game.save("storyChapter", seen);
      }
      await this.joinActors(seen).catch(fail("actors"));
      await Game.call("MainMenu", "SetActive", { value: true }).catch(() => {});
      await this.pointAtFirstLevel().catch(fail("pointer"));
      this.ready = true;
      Story.log.push("field:ready");
    }
    // A tapped character smiles and says a line of its own, while no story is told and nothing else is
    // said; the lines take turns.
    async greet(kind) {
      const greeting = Greetings[kind];
      if (!greeting || !this.ready || this.greeting) return;
      this.greeting = true;
      try {
        const line = greeting.lines[greeting.next || 0];
        greeting.next = ((greeting.next || 0) + 1) % greeting.lines.length;
        const face = (file) => Game.call(greeting.actor, "PlayAnim", { plays: [{ file: file }, { file: file }] });
        await face("egao").catch(() => {});
        await Game.mutter(greeting.actor, line);
        Story.log.push("field:greet:" + greeting.actor);
        await Game.wait(2.5);
        await Game.closeBalloons();
        await face("tati").catch(() => {});
      } finally {
        this.greeting = false;
      }
    }
    // Before the first level is played the tutorial's pointer rings the level button.
    async pointAtFirstLevel() {
      const level = Number(await Game.call("AppData", "GetValue", { target: "PuzzleLevel" })) || 1;
      if (!this.tellsStory || level > 1 || !(await exists("PunchHole"))) return;
      await Game.call("PunchHole", "SetOffset", { targetName: "Button_Puzzle", pos: [0, 0, 0] });
      await Game.call("PunchHole", "Show", {});
      Story.log.push("field:pointer");
    }
    async showStories(page) {
      const seen = Number(await Game.load("storyChapter")) || 0;
      const p = storyPage(page, seen);
      await Game.call("StoryDialog", "ListTitle", { title: "ストーリー" });
      await Game.call("StoryDialog", "ListAreaName", { name: this.fieldName === "Room" ? "おうち" : "庭" });
      await Game.call("StoryDialog", "ListProgress", { num: Math.round((100 * seen) / Math.max(1, Chapters.size)) });
      await Game.call("StoryDialog", "List", { lists: p.rows, listId: p.page, prevId: p.prev, nextId: p.next });
    }
    onTrigger(name, arg) {
      if (name === "puzzle") {
        Story.log.push("field:puzzle");
        Game.call("PunchHole", "Hide", {}).catch(() => {});
        open("PuzzleDialog");
      } else if (name === "diary") {
        Diary.openSoon();
      } else if (name === "story") {
        if (arg && arg.id) {
        this.ready = false;
        this.play(arg.id).catch(fail("story " + arg.id)).finally(() => { this.ready = true; });
      }
        else this.showStories(arg && arg.listId).catch(fail("story"));
      } else if (name === "SettingDialog") {
        open("SettingDialog");
      } else if (name === "FriendList") {
        open("FriendListDialog");
      } else if (name === "PresentBox") {
        open("PresentBox");
      } else if (name === "FieldMap") {
        open("FieldMap");
      } else if (name === "talk") {
        this.greet(arg).catch(fail("talk"));
      } else if (name === "ChangeUserName") {
        Profile.onChangeUserName();
      }
    }
  }

  Story.define(new FieldScene());
})();
