// The small field shown while the app data may not be updated yet: no story, only the way to a level.
Story.define(new (class extends Story.Scene {
  constructor() { super("Minimal"); }
  async start(data) {
    this.fieldName = data.FieldName || "Minimal";
  }
  async run() {
    Story.log.push("minimal:ready");
  }
  onTrigger(name) {
    if (name === "puzzle") {
      Story.log.push("minimal:puzzle");
      Game.trigger("Puzzle").catch((e) => console.error(e.message));
    }
  }
})());
