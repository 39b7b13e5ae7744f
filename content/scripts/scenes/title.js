// The title: nothing to tell yet; the scene only reports itself ready.
Story.define(new (class extends Story.Scene {
  constructor() { super("Title"); }
})());
