// The indoor room: no chapter plays here yet; the player goes back out or to a level from the menu.
Story.define(new (class extends Story.Scene {
  constructor() { super("Room"); }
  async start(data) {
    this.fieldName = data.FieldName || "Room";
  }
  async run() {
    Story.log.push("room:ready");
  }
  onTrigger(name) {
    if (name === "puzzle") {
      Story.log.push("room:puzzle");
      Game.trigger("Puzzle").catch((e) => console.error(e.message));
    }
  }
})());
