#include "ServerFixture.h"

#include "server/ErrorCodes.h"

namespace server::test {
namespace {

using RobustnessTest = ServerFixture;

TEST_F(RobustnessTest, GarbageBodiesGetAnErrorAnswerAndTheServerGoesOn) {
  std::string token = Login("device-A");
  struct Case {
    const char* what;
    std::string path;
    std::string body;
    std::string contentType;
    int status;
  };
  const Case cases[] = {
      {"random bytes", "/user/home", std::string("\xff\xfe\xfd\x01\x02", 5), "application/x-protobuf", 400},
      {"truncated length", "/user/update", std::string("\x12\x50\x0a", 3), "application/x-protobuf", 400},
      {"overlong varint", "/account/login", std::string(12, '\xff'), "application/x-protobuf", 400},
      {"head with the wrong wire type", "/user/home", std::string("\x08\x01", 2), "application/x-protobuf", 400},
      {"over the size limit", "/user/update", std::string(m_settings.maxBodyBytes + 1, 'x'), "application/x-protobuf", 413},
      {"another content type", "/user/home", "{}", "application/json", 415},
      {"unknown path", "/user/nothing", "", "application/x-protobuf", 404},
  };
  for (const auto& c : cases) {
    Answer a = PostRaw(c.path, c.body, token, c.contentType);
    EXPECT_EQ(a.status, c.status) << c.what;
    if (c.status == 400 || c.status == 415) {
      EXPECT_EQ(api::Parse<api::DefaultResponse>(a.body).head().code(), kBadRequest) << c.what;
    }
    api::PingRequest ping;
    EXPECT_EQ(Post<api::DefaultResponse>("/account/ping", ping, token).head().code(), 0) << "after " << c.what;
  }
}

TEST_F(RobustnessTest, ErrorSwitchesAnswerWithTheirCodes) {
  std::string token = Login("device-A");
  struct Case {
    const char* what;
    Switches switches;
    int version;  // sent in the head
    int code;
  };
  Switches maintenance;
  maintenance.maintenance = true;
  Switches version;
  version.requiredVersion = 3;
  Switches fault;
  fault.faults["/user/home"] = Fault{.code = -5, .message = "forced"};
  const Case cases[] = {
      {"maintenance", maintenance, 2, kMaintenance},
      {"other version", version, 2, kOtherVersion},
      {"the right version", version, 3, 0},
      {"a forced code", fault, 2, -5},
      {"switched off", Switches{}, 2, 0},
  };
  for (const auto& c : cases) {
    m_server->SetSwitches(c.switches);
    api::UserHomeRequest home;
    FillHead(home.mutable_head());
    home.mutable_head()->set_version(c.version);
    Answer a = PostRaw("/user/home", api::Encode(home), token);
    ASSERT_EQ(a.status, 200) << c.what;
    EXPECT_EQ(api::Parse<api::DefaultResponse>(a.body).head().code(), c.code) << c.what;
  }
}

TEST_F(RobustnessTest, FaultsForTheClientsTransportHandling) {
  // A login answered with an error after it was made still carries its token.
  Switches s;
  s.faults["/account/login"] = Fault{.code = -5, .message = "late", .afterHandling = true};
  s.faults["/user/home"] = Fault{.httpStatus = 500};
  s.faults["/purchase/archive"] = Fault{.truncate = true};
  m_server->SetSwitches(s);

  api::AccountLoginRequest login;
  login.set_device_id(Device("device-A"));
  auto answer = Post<api::AccountLoginResponse>("/account/login", login);
  EXPECT_EQ(answer.head().code(), -5);
  EXPECT_EQ(answer.head().message(), "late");
  std::string token = answer.head().access_token();
  ASSERT_FALSE(token.empty());

  api::UserHomeRequest home;
  FillHead(home.mutable_head());
  EXPECT_EQ(PostRaw("/user/home", api::Encode(home), token).status, 500);

  api::PurchaseArchiveRequest archive;
  FillHead(archive.mutable_head());
  Answer cut = PostRaw("/purchase/archive", api::Encode(archive), token);
  EXPECT_EQ(cut.status, 200);
  EXPECT_THROW(api::Parse<api::DefaultResponse>(cut.body), api::ParseError);

  // The debug command switches them off again, and stays reachable in maintenance.
  EXPECT_EQ(Debug(token, "maintenance on"), "ok");
  EXPECT_EQ(Debug(token, "faults off"), "ok");
  EXPECT_EQ(Debug(token, "maintenance off"), "ok");
  EXPECT_EQ(Post<api::UserHomeResponse>("/user/home", home, token).head().code(), 0);
  EXPECT_EQ(Debug(token, "fault /user/home 1201 closed"), "ok");
  EXPECT_EQ(Post<api::UserHomeResponse>("/user/home", home, token).head().code(), kMaintenance);
}

TEST_F(RobustnessTest, DebugCommandsCanBeSwitchedOff) {
  m_settings.debugCommands = false;
  StartServer();
  std::string token = Login("device-A");
  api::DebugCommandRequest req;
  req.set_command("maintenance on");
  EXPECT_EQ(Post<api::DebugCommandResponse>("/debug/command", req, token).head().code(), kDebugDisabled);
  EXPECT_FALSE(m_server->CurrentSwitches().maintenance);
}

TEST_F(RobustnessTest, AnUntrustedCertificateIsRefusedByAVerifyingClient) {
  httplib::SSLClient client("localhost", m_server->Port());
  client.enable_server_certificate_verification(true);
  client.set_ca_cert_path("/nonexistent-ca.pem");
  auto res = client.Post("/api/account/ping", "", "application/x-protobuf");
  EXPECT_FALSE(res);
}

}  // namespace
}  // namespace server::test
