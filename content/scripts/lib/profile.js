// The player's nickname: asked in the game's name input, kept in the player's record (the save upload
// takes it to the server, where other players' cards read it) and told to the own profile, which waits
// for the change while it is open. Any scene or chapter may ask: Profile.askName() resolves with the
// new name, or null when the player closed the input or left it empty.
(function () {
  const MaxLength = 12;
  const fail = (where) => (e) => console.error(where + ": " + (e && e.message ? e.message : e));

  // The open own profile redraws itself; without one there is nobody to tell.
  const tellProfile = () => Game.call("MyProfileDialog", "UserNameChanged", {}).catch(() => {});

  async function askName() {
    let name = null;
    try {
      const current = await Game.call("AppData", "GetValue", { target: "NickName" }).catch(() => "");
      const answer = await Game.call("input", "Input", {
        initialString: typeof current === "string" ? current : "",
        closeButton: true,
        charaLimit: MaxLength,
      });
      const typed = answer && typeof answer.input === "string" ? answer.input.trim() : "";
      if (typed !== "") {
        await Game.call("AppData", "SetValue", { target: "NickName", value: typed });
        name = typed;
      }
    } finally {
      await tellProfile();
    }
    return name;
  }

  globalThis.Profile = Object.freeze({
    askName: askName,
    // The own profile's "change name" button.
    onChangeUserName: () => askName().catch(fail("ChangeUserName")),
  });
})();
