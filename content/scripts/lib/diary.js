// The diary: pages the chapters unlock, kept in the save data, listed in the diary's list and shown one at
// a time in its page.
(function () {
  const pages = new Map();
  const fail = (where) => (e) => console.error(where + ": " + (e && e.message ? e.message : e));

  async function unlocked() {
    const text = await Game.load("diaryPages");
    try {
      const ids = JSON.parse(text || "[]");
      return Array.isArray(ids) ? ids.filter((id) => pages.has(id)) : [];
    } catch (e) {
      return [];
    }
  }
  async function seen() {
    const text = await Game.load("diaryRead");
    try {
      const ids = JSON.parse(text || "[]");
      return Array.isArray(ids) ? ids : [];
    } catch (e) {
      return [];
    }
  }

  globalThis.Diary = Object.freeze({
    define: (id, page) => { pages.set(id, page); },
    async unlock(id) {
      const ids = await unlocked();
      if (ids.includes(id)) return;
      ids.push(id);
      await Game.save("diaryPages", JSON.stringify(ids));
      // The page's notice plays out before the story goes on.
      await Game.call("OneShot", "Play", { name: "DiaryPage" }).catch(() => {});
      await Game.wait(2);
    },
    async showPage(id) {
      const page = pages.get(id);
      if (!page) return;
      await Game.call("DiaryDetail", "SetImage", { pictureId: page.pictureId });
      await Game.call("DiaryDetail", "SetIcon", { icon: page.icon || 0 });
      await Game.call("DiaryDetail", "SetText", { text: page.text });
      await Game.call("DiaryDetail", "SetDate", { date: page.date });
      const read = await seen();
      if (!read.includes(id)) await Game.save("diaryRead", JSON.stringify(read.concat([id])));
      Story.log.push("diary:page " + id);
      await Game.call("DiaryDetail", "Show", {});
    },
    // The list of unlocked pages, new ones marked; the chosen page is shown (`fallback` when the list is
    // closed without a choice, none when not given).
    async open(fallback) {
      const ids = await unlocked();
      const read = await seen();
      await Game.call("DiarySelect", "List", {
        values: ids.map((id) => ({ diaryId: id, pictureId: pages.get(id).pictureId, icon: pages.get(id).icon || 0,
          isNew: !read.includes(id) })),
      });
      Story.log.push("diary:list " + ids.length);
      const chosen = Number(await Game.call("DiarySelect", "Show", {}));
      const page = chosen > 0 ? chosen : fallback;
      if (page) await this.showPage(page);
    },
    openSoon() { this.open().catch(fail("diary")); },
  });
})();
