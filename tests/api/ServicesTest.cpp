// The awaitable calls against a fake transport: each operation posts its
// encoded request to the base address plus its path and completes with its
// response type; failures of the transport and of decoding pass through.
#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <coroutine>
#include <functional>
#include <stdexcept>
#include <string>

#include "WireBytes.h"
#include "api/MessageCodec.h"
#include "api/ServiceTable.h"
#include "api/Services.h"

namespace api {
namespace {

using google::protobuf::Message;

// Answers at once with a fixed body, or throws, and records what was posted.
class FakeTransport : public Services {
 public:
  std::string answer;
  std::string failure;  // when not empty, Send fails with this text
  std::vector<std::pair<std::string, std::string>> posted;

  // The co_return makes this a coroutine, so the throw ends up in the returned task and reaches
  // the test through GetResult, not at the call. The post is recorded first, so a failing call
  // still counts as posted.
  engine::Task<std::string> Send(std::string url, std::string body) override {
    posted.emplace_back(std::move(url), std::move(body));
    if (!failure.empty()) throw std::runtime_error(failure);
    co_return answer;
  }
};

// Holds every Send until the test lets it go, as a real network would.
class HeldTransport : public Services {
 public:
  // An awaitable that always suspends and stores the handle of the suspended Send. It has room for
  // one handle: a second Send before Release would overwrite the first, which could then no longer
  // be resumed.
  struct Gate {
    std::coroutine_handle<> waiting;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept { waiting = h; }
    void await_resume() const noexcept {}
  };
  Gate gate;
  std::string answer;
  std::vector<std::string> urls;

  engine::Task<std::string> Send(std::string url, std::string) override {
    urls.push_back(std::move(url));
    co_await gate;
    // Read only after the gate opens, so a test may set the answer after making the call, as long
    // as it does so before Release.
    co_return answer;
  }
  // Clears the stored handle before resuming, so a finished coroutine is not left behind in the
  // gate. A Send must be waiting, since resuming a null handle is undefined.
  void Release() { std::exchange(gate.waiting, nullptr).resume(); }
};

// Moves the typed result to the heap as a plain Message, so that calls with different response
// types fit one signature. GetResult rethrows a stored failure. The check is an EXPECT because the
// ASSERT macros cannot be used in a function that returns a value.
template <class Response>
std::unique_ptr<Message> Finish(engine::Task<Response> task) {
  EXPECT_TRUE(task.IsCompleted());
  return std::make_unique<Response>(task.GetResult());
}

template <class Request>
Request Filled() {
  Request request;
  test::FillEveryField(request);
  return request;
}

// Pairs a table row with a type-erased call. The operation is held by reference, so the object
// given to Row must outlive the case.
struct CallCase {
  const ServiceOperation& operation;
  std::function<std::unique_ptr<Message>(Services&, std::string& encodedRequest)> call;
};

// Request and Response are deduced from the member pointer, so the filled request and the finished
// response have the types that method declares. The encoding is handed out through the second
// parameter before the call, which lets the test compare it with the posted body.
template <class Request, class Response>
CallCase Row(const ServiceOperation& operation, engine::Task<Response> (Services::*method)(const Request&)) {
  return {operation, [method](Services& services, std::string& encoded) {
            const Request request = Filled<Request>();
            encoded = Encode(request);
            return Finish((services.*method)(request));
          }};
}

std::vector<CallCase> AllCalls() {
  return {
      Row(kAccountLogin, &Services::AccountLogin),
      Row(kAccountPropsUpdate, &Services::AccountPropsUpdate),
      Row(kAccountPropsGet, &Services::AccountPropsGet),
      Row(kAccountMasterData, &Services::AccountMasterData),
      Row(kAccountCheck, &Services::AccountCheck),
      Row(kAccountPing, &Services::AccountPing),
      Row(kPresentList, &Services::PresentList),
      Row(kPresentOpen, &Services::PresentOpen),
      Row(kUserInfo, &Services::UserInfo),
      Row(kUserUpdate, &Services::UserUpdate),
      Row(kUserHome, &Services::UserHome),
      Row(kFriendSearch, &Services::FriendSearch),
      Row(kFriendList, &Services::FriendList),
      Row(kFriendUpdate, &Services::FriendUpdate),
      Row(kDebugCommand, &Services::DebugCommand),
      Row(kPurchaseList, &Services::PurchaseList),
      Row(kPurchaseBuy, &Services::PurchaseBuy),
      Row(kPurchaseArchive, &Services::PurchaseArchive),
      Row(kPurchaseCheck, &Services::PurchaseCheck),
  };
}

TEST(Services, EveryOperationPostsToItsPathAndDecodesItsResponseType) {
  const auto calls = AllCalls();
  // Ties this list to the service table: an operation added to the table without a row in AllCalls
  // stops the test here.
  ASSERT_EQ(calls.size(), ServiceTable().size());
  for (const auto& c : calls) {
    SCOPED_TRACE(std::string(c.operation.name));
    FakeTransport transport;
    transport.SetCurrentUrl("https://game.local:8443/api");
    // A head with a token and a field of a newer server (number 15).
    transport.answer = test::FromHex("0A 03 12 01 74 78 2A");
    std::string encoded;
    const auto response = c.call(transport, encoded);

    ASSERT_EQ(transport.posted.size(), 1u);
    EXPECT_EQ(transport.posted[0].first, "https://game.local:8443/api" + std::string(c.operation.path));
    EXPECT_EQ(transport.posted[0].second, encoded);  // sent unchanged, head included
    EXPECT_EQ(response->GetDescriptor()->full_name(), c.operation.responseType);
    // DefaultResponse serves as a common view: each response keeps its head in field 1, so
    // encoding it again and parsing it as DefaultResponse reads the token without naming the
    // concrete type. In the answer, 0A 03 opens a three-byte head, 12 01 74 is its field 2 holding
    // "t", and 78 2A is field 15 with the value 42.
    EXPECT_EQ(Parse<DefaultResponse>(Encode(*response)).head().access_token(), "t");
    // The newer server's field is kept with the response.
    EXPECT_EQ(test::ToHex(Encode(*response)), "0A 03 12 01 74 78 2A");
  }
}

TEST(Services, AddressIsTheBaseFollowedByThePathUnchanged) {
  FakeTransport transport;
  // Zero bytes are a valid encoding of a message with nothing set, so the three calls finish
  // without a parse error.
  transport.answer = "";
  // Made before any SetCurrentUrl, so the base is still empty and the posted address is the path
  // alone.
  Finish(transport.UserHome({}));
  transport.SetCurrentUrl("https://host/api");
  Finish(transport.PurchaseCheck({}));
  transport.SetCurrentUrl("https://host/api/");  // no separator is removed either
  Finish(transport.AccountPing({}));
  ASSERT_EQ(transport.posted.size(), 3u);
  EXPECT_EQ(transport.posted[0].first, "/user/home");
  EXPECT_EQ(transport.posted[1].first, "https://host/api/purchase/check");
  EXPECT_EQ(transport.posted[2].first, "https://host/api//account/ping");
}

TEST(Services, CallWaitsForTheTransportAndKeepsTheAddressItFormed) {
  HeldTransport transport;
  transport.SetCurrentUrl("https://first/api");
  // The request dies when this lambda returns, while the task is still suspended in Send. The call
  // must therefore have encoded it before suspending; reading the reference after the resume would
  // touch a destroyed object.
  auto task = [&] {
    // The request is a temporary that is gone before the answer arrives.
    PresentOpenRequest request;
    request.add_present_id_list(7);
    return transport.PresentOpen(request);
  }();
  EXPECT_FALSE(task.IsCompleted());
  // Changed while the call is in flight: the address was formed when the call was made, so the
  // recorded one must still start with the first base.
  transport.SetCurrentUrl("https://second/api");
  PresentListResponse answer;
  // Zero is the default, but mutable_head makes the head present, so it is encoded as an empty
  // sub-message and takes part in the comparison at the end.
  answer.mutable_head()->set_code(0);
  answer.add_list()->set_present_id(7);
  transport.answer = Encode(answer);
  transport.Release();
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(transport.urls, (std::vector<std::string>{"https://first/api/present/open"}));
  EXPECT_TRUE(Equals(task.GetResult(), answer));
}

TEST(Services, TransportFailurePassesThroughUnchanged) {
  FakeTransport transport;
  transport.failure = "connection refused";
  // The call itself does not throw; the failure waits in the completed task until GetResult.
  auto task = transport.FriendList({});
  ASSERT_TRUE(task.IsCompleted());
  try {
    task.GetResult();
    FAIL() << "no failure";
  } catch (const ParseError&) {
    // Handlers are tried in order, so a ParseError lands here even if it is also a
    // std::runtime_error.
    FAIL() << "a transport failure must not turn into a parse error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "connection refused");
  }
}

TEST(Services, BrokenAnswerFailsWithParseErrorAfterSendSucceeded) {
  FakeTransport transport;
  // Cut short on purpose: 0A 05 announces a five-byte head, but a single byte follows.
  transport.answer = test::FromHex("0A 05 08");
  auto task = transport.UserHome({});
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(transport.posted.size(), 1u);
  try {
    task.GetResult();
    FAIL() << "broken answer accepted";
  } catch (const ParseError& error) {
    // The error names the response type that was being decoded, with its package.
    EXPECT_EQ(error.TypeName(), "api.UserHomeResponse");
  }
}

}  // namespace
}  // namespace api
