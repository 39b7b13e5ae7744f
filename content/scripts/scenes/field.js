// The field between levels: plays the next chapter the player has not seen, then waits for the player
// to choose a level ("puzzle" from the level select) and asks the stage to go to the puzzle.
Story.define(new (class extends Story.Scene {
  constructor() { super("Field"); }
  async start(data) {
    this.fieldName = data.FieldName || "Field";
  }
  async run() {
    const seen = Number(await Game.load("storyChapter")) || 0;
    if (seen < 1 && Chapters.has(1)) {
      await Chapters.get(1).play();
      await Game.save("storyChapter", 1);
    }
    Story.log.push("field:ready");
  }
  onTrigger(name) {
    if (name === "puzzle") {
      Story.log.push("field:puzzle");
      Game.trigger("Puzzle").catch((e) => console.error(e.message));
    }
  }
})());
