/*
 * Adds named operations, with their parameter names and defaults, to a binding that the caller
 * owns. The functions hand a binding back, so they can be nested and chained: the puppet set is
 * laid over the printable set, which is laid over the movable one. When a message arrives,
 * JavaScriptEngine finds the operation by name and collects its values in the order listed here.
 */
#include "script/InterfaceBindings.h"

#include "foundation/core/JsonWriter.h"
#include "script/ScriptInterfaces.h"

namespace script {

foundation::ScriptBinding& AddMovableOperations(foundation::ScriptBinding& binding) {
  using M = IMovable;
  // Scripts give values by name, but the method receives them by position, so each list must
  // follow the method's parameter order. A DOMove without "easing" gets an empty text, while one
  // without "duration" is answered with an error and never runs.
  return binding.Op("GetPosition", &M::GetPosition)
      .Op("SetPosition", &M::SetPosition, {"pos"})
      .Op("DOMove", &M::DOMove, {"pos", "duration", {"easing", ""}})
      .Op("DOPath", &M::DOPath, {"waypoints", "duration", {"easing", ""}})
      .Op("StopMove", &M::StopMove)
      .Op("WaitForMove", &M::WaitForMove)
      .Op("GetRotation", &M::GetRotation)
      .Op("SetRotation", &M::SetRotation, {"euler"})
      .Op("DORotate", &M::DORotate, {"euler", "duration", {"easing", ""}})
      .Op("StopRotate", &M::StopRotate)
      .Op("WaitForRotate", &M::WaitForRotate);
}

foundation::ScriptBinding& AddPrintableOperations(foundation::ScriptBinding& binding) {
  using P = IPrintable;
  return binding.Op("SetBalloonType", &P::SetBalloonType, {"balloon"})
      .Op("SetBalloonPosition", &P::SetBalloonPosition, {"pos"})
      .Op("SetBalloonOffset", &P::SetBalloonOffset, {"offset"})
      .Op("SetBalloonColor", &P::SetBalloonColor, {"text", "balloon"})
      .Op("SetBalloonDirection", &P::SetBalloonDirection, {"direction"})
      .Op("SetBalloonLabel", &P::SetBalloonLabel, {"label"})
      .Op("Text", &P::Text, {"msg", {"noWait", false}});
}

foundation::ScriptBinding& AddCameraOperatorOperations(foundation::ScriptBinding& binding) {
  using C = ICameraOperator;
  using S = IShootable;
  binding.Property<C, bool>("Enable", [](C& c) { return c.Enable(); }, [](C& c, bool v) { c.SetEnable(v); })
      .Op("SetIsoPosition", &C::SetIsoPosition, {"pos"});
  return AddMovableOperations(binding).Op("GetSize", &S::GetSize).Op("SetSize", &S::SetSize, {"value"});
}

foundation::ScriptBinding& AddPuppetOperations(foundation::ScriptBinding& binding) {
  using P = IPuppet;
  using A = IAnimatable;
  AddPrintableOperations(AddMovableOperations(binding));
  // The turn is offered under two names: DORotate comes with the movable set, and DORotation is
  // added here for IPuppet.
  return binding.Op("DORotation", &P::DORotate, {"euler", "duration", {"easing", ""}})
      .Custom<A>("PlayAnim", {"plays"},
                 [](A& self, const foundation::ScriptArguments& args) {
                   std::vector<std::string> plays;
                   const foundation::JsonNode list = args.Node(0);
                   // Anything but a list leaves plays empty, and PlayAnim is still called with it.
                   if (list.AsList())
                     for (const foundation::JsonNode entry : list) {
                       std::string text;
                       // Texts keep their JSON quotes: the list ["walk", null] becomes two
                       // entries, "walk" with its quotation marks and the bare word null. The
                       // receiver has to read each entry as JSON.
                       if (const foundation::JsonValue* v = entry.Obj()) foundation::WriteJsonValue(text, *v);
                       else text = "null";
                       plays.push_back(std::move(text));
                     }
                   self.PlayAnim(std::move(plays));
                   return foundation::ScriptResult();
                 })
      .Op("WaitForAnimation", &A::WaitForAnimation, {{"normalizedTime", 1.0}})
      .Op("IsAnimPlaying", &A::IsAnimPlaying)
      .Op("SetActive", &P::SetActive, {"value"})
      .Op("GetActive", &P::GetActive)
      .Op("ChangeBody", &P::ChangeBody, {"bodyName", {"hold", false}})
      .Op("WaitChangeBody", &P::WaitChangeBody)
      .Property<P, bool>("IsTweet", [](P& p) { return p.GetIsTweet(); }, [](P& p, bool v) { p.SetIsTweet(v); })
      .Property<P, bool>("IsTheaterActive", [](P& p) { return p.GetIsTheaterActive(); },
                         [](P& p, bool v) { p.SetIsTheaterActive(v); });
}

}  // namespace script
