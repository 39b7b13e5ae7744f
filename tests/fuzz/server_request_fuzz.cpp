// Request bodies through the game server's handlers, without a socket: the first byte picks the
// operation, the rest is the body, posted with and without the login of a real account. Every request
// gets an answer (no crash, no sanitizer report), and a 200 answer is the operation's response.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "api/MessageCodec.h"
#include "api/Messages.h"
#include "api/ServiceTable.h"
#include "engine/Log.h"
#include "server/Crypto.h"
#include "server/GameServer.h"

namespace {

struct Fixture {
  std::unique_ptr<server::GameServer> server;
  std::string token;

  Fixture() {
    engine::Log::SetConsoleOutput(false);
    server::ServerSettings settings;
    settings.dataDir = std::filesystem::temp_directory_path() / ("mt-fuzz-server-" + std::to_string(::getpid()));
    std::filesystem::remove_all(settings.dataDir);
    settings.debugCommands = false;
    server = std::make_unique<server::GameServer>(settings);
    api::AccountLoginRequest login;
    login.set_device_id(server::EncryptId(settings.crypt, "fuzz-device"));
    const server::ApiAnswer res = Post("/account/login", api::Encode(login), "");
    const auto answer = api::Parse<api::AccountLoginResponse>(res.body);
    token = answer.head().access_token();
    if (token.empty()) std::abort();
  }

  server::ApiAnswer Post(const std::string& path, const std::string& body, const std::string& bearer) {
    server::ApiRequest request;
    request.path = path;
    request.contentType = "application/x-protobuf";
    if (!bearer.empty()) request.authorization = "Bearer " + bearer;
    return server->HandleApi(request, body);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  if (size == 0) return 0;
  const auto& operations = api::ServiceTable();
  const std::size_t pick = data[0] % (operations.size() * 2);
  const auto& operation = operations[pick % operations.size()];
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  const server::ApiAnswer res =
      fixture.Post(std::string(operation.path), body, pick >= operations.size() ? fixture.token : "");
  if (res.status == 200) {
    api::DefaultResponse head;
    try {
      api::MergeFromBytes(head, res.body);
    } catch (const api::ParseError&) {
      std::abort();
    }
  }
  return 0;
}
