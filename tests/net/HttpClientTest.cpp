// The engine's HTTP client against the local HTTPS test server: answers, the failures of the transfer
// (each its own kind), cancellation, and streaming a download into a file.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "NetTestSupport.h"
#include "engine/OutsideWork.h"
#include "engine/net/HttpClient.h"

namespace test {
namespace {

using engine::HttpErrorKind;
using engine::HttpRequest;
using engine::HttpResponse;

// Every test gets its own temporary folder, certificates, HTTPS server, engine and client, so
// handlers, settings and counters set in one test can't leak into the next.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshTempDir("http");
    certs = MakeTestCertificates(dir / "tls");
    server = std::make_unique<TestServer>(certs);
    eng = std::make_unique<engine::Engine>();
    // The client takes the engine by reference, so the engine has to exist first. The CA file of
    // the fresh certificates is what makes the server's certificate acceptable, so a test that
    // changes it gets a TLS failure.
    client = eng->SetService(std::make_shared<engine::HttpClient>(*eng, engine::HttpClientOptions{certs.caFile.string()}));
  }
  void TearDown() override {
    // The order matters: the engine goes first and takes the client service with it, then the
    // server, and last the folder that holds the certificate files.
    eng.reset();
    server.reset();
    std::filesystem::remove_all(dir);
  }
  // Sends one request and drives the engine until its task is done. Answers are delivered by the
  // engine's frames, so a task that nobody steps would never finish. A transport failure comes
  // back inside the response, which lets the callers look at its kind.
  HttpResponse Run(HttpRequest request) {
    engine::Task<HttpResponse> t = client->Send(std::move(request));
    EXPECT_TRUE(StepUntilDone(*eng, t));
    return t.GetResult();
  }

  std::filesystem::path dir;
  TestCertificates certs;
  std::unique_ptr<TestServer> server;
  std::unique_ptr<engine::Engine> eng;
  // Borrowed pointer: the engine owns the service, so it is dangling once `eng` is reset.
  engine::HttpClient* client = nullptr;
};

TEST_F(HttpClientTest, PostsBodyAndHeadersAndReadsTheAnswer) {
  server->Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.status = 201;
    res.set_header("X-Answer", "yes");
    res.set_content(req.body + "|" + req.get_header_value("X-One"), "text/plain");
  });
  HttpRequest q;
  q.method = "POST";
  q.url = server->BaseUrl() + "/echo";
  q.headers = {{"X-One", "1"}, {"Content-Type", "application/x-protobuf"}};
  // The explicit length keeps the zero byte. Built from the plain literal, the string would end
  // after "a" and the test would no longer cover binary bodies.
  q.body = std::string("a\0b", 3);
  HttpResponse r = Run(std::move(q));
  EXPECT_FALSE(r.IsTransportError()) << r.errorText;
  EXPECT_EQ(r.status, 201);
  // Three body bytes, the separator and the header value "1" make five bytes, so a body cut at the
  // zero byte would show up here.
  EXPECT_EQ(r.body, std::string("a\0b|1", 5));
  // Header names are looked up without regard to case: the server set "X-Answer", and both
  // spellings find it.
  EXPECT_EQ(r.Header("x-answer"), "yes");
  EXPECT_EQ(r.Header("X-ANSWER"), "yes");
  auto seen = server->SeenAt("/echo");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-protobuf");
  // An Expect header would ask the server for an interim go-ahead before the body is sent, costing
  // an extra round trip.
  EXPECT_FALSE(seen[0].HasHeader("Expect"));
}

// A loop that waits between frames sleeps until the answer has come; the task completes at the next frame.
TEST_F(HttpClientTest, WaitingForAnAnswerBlocksUntilItArrivesAndTheFrameDeliversIt) {
  server->Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    res.set_content("late", "text/plain");
  });
  EXPECT_FALSE(client->WaitForAnswer(1)) << "nothing runs";
  HttpRequest q;
  q.url = server->BaseUrl() + "/slow";
  engine::Task<HttpResponse> t = client->Send(std::move(q));
  // A running transfer counts as outside work from the moment of Send, before any frame has run,
  // and stops counting once the task has completed.
  EXPECT_EQ(engine::OutsideWork::Get().Pending(), 1u);
  bool answered = false;
  // One wait may return false because its 0.1 seconds ran out, so it is repeated. The 200 rounds
  // cap this at about 20 seconds, so a lost answer fails the test and doesn't hang it.
  for (int i = 0; i < 200 && !answered; ++i) answered = client->WaitForAnswer(0.1);
  ASSERT_TRUE(answered);
  EXPECT_FALSE(t.IsCompleted()) << "delivered on the loop, not from the wait";
  eng->Step(1.0 / 60.0);
  ASSERT_TRUE(StepUntilDone(*eng, t));
  EXPECT_EQ(t.GetResult().body, "late");
  EXPECT_EQ(engine::OutsideWork::Get().Pending(), 0u);
}

// The 500 arrives over a transfer that worked, so only the HTTP check reports it and the error
// body stays readable.
TEST_F(HttpClientTest, AnHttpErrorStatusIsAnAnswerNotATransportFailure) {
  server->Answer("/fail", "broken", 500);
  HttpRequest q;
  q.method = "POST";
  q.url = server->BaseUrl() + "/fail";
  HttpResponse r = Run(std::move(q));
  EXPECT_FALSE(r.IsTransportError());
  EXPECT_TRUE(r.IsHttpError());
  EXPECT_FALSE(r.IsSuccess());
  EXPECT_EQ(r.body, "broken");
}

// The name does double duty: the test body compares it to choose the setup, and the generated test
// name is made from it. Renaming a case here without changing the matching comparison would
// silently run the plain "/big" request.
struct FailureCase {
  const char* name;
  HttpErrorKind expected;
};

class HttpClientFailureTest : public HttpClientTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpClientFailureTest, EachTransportFailureHasItsKind) {
  const std::string name = GetParam().name;
  // The handler may still run while the fixture tears the server down: hold the server itself.
  server->Get("/slow", [srv = server.get()](const httplib::Request&, httplib::Response& res) {
    srv->WaitForRelease(std::chrono::milliseconds(3000));
    res.set_content("late", "text/plain");
  });
  server->Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
    // Announces 1000 bytes but delivers 10, and returning false then breaks off the answer. The
    // client can only notice this by comparing the length received with the length announced.
    res.set_content_provider(1000, "application/x-protobuf", [](size_t, size_t, httplib::DataSink& sink) {
      sink.write("0123456789", 10);
      return false;  // the connection closes after 10 of 1000 bytes
    });
  });
  server->Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(5000, 'x'), "text/plain");
  });
  HttpRequest q;
  // The starting point for every case, and a request that would succeed as it stands. The
  // certificate and size cases keep this address and change one setting; the others replace the
  // address.
  q.url = server->BaseUrl() + "/big";
  if (name == "untrusted certificate") client->SetCaFile(certs.otherCaFile.string());
  if (name == "system store only") client->SetCaFile("");
  if (name == "connection refused") q.url = "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
  if (name == "time-out") {
    q.url = server->BaseUrl() + "/slow";
    // The handler holds its answer for up to 3 seconds, so a limit of 0.3 seconds runs out well
    // before it.
    q.timeoutSeconds = 0.3;
  }
  if (name == "truncated answer") q.url = server->BaseUrl() + "/truncated";
  // The body has 5000 bytes, so it passes this limit of 1000 although the transfer itself is
  // sound.
  if (name == "body over the limit") q.maxBodyBytes = 1000;
  if (name == "local file not allowed") q.url = "file:///etc/hostname";
  if (name == "unknown scheme") q.url = "gopher://127.0.0.1/";
  HttpResponse r = Run(std::move(q));
  // Lets a handler still waiting in "/slow" finish now, without using up its 3 seconds.
  server->Release();
  EXPECT_EQ(r.error, GetParam().expected) << name << ": " << r.errorText;
  EXPECT_FALSE(r.errorText.empty());
  EXPECT_FALSE(r.IsSuccess());
  EXPECT_EQ(client->ActiveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpClientFailureTest,
                         ::testing::Values(FailureCase{"untrusted certificate", HttpErrorKind::Tls},
                                           FailureCase{"system store only", HttpErrorKind::Tls},
                                           FailureCase{"connection refused", HttpErrorKind::Network},
                                           FailureCase{"time-out", HttpErrorKind::Timeout},
                                           FailureCase{"truncated answer", HttpErrorKind::Network},
                                           FailureCase{"body over the limit", HttpErrorKind::TooLarge},
                                           FailureCase{"local file not allowed", HttpErrorKind::BadRequest},
                                           FailureCase{"unknown scheme", HttpErrorKind::BadRequest}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "time-out" becomes "time_out".
                           std::string n = info.param.name;
                           for (auto& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST_F(HttpClientTest, CancellingEndsTheTaskAndDropsTheTransfer) {
  // The handler may still run while the fixture tears the server down: hold the server itself.
  server->Get("/slow", [srv = server.get()](const httplib::Request&, httplib::Response& res) {
    srv->WaitForRelease(std::chrono::milliseconds(3000));
    res.set_content("late", "text/plain");
  });
  engine::CancellationTokenSource cts;
  HttpRequest q;
  q.url = server->BaseUrl() + "/slow";
  q.cancellation = cts.Token();
  engine::Task<HttpResponse> t = client->Send(std::move(q));
  // A few frames get the transfer going. The count of 1 proves that the cancellation below hits a
  // running transfer and not one that has already ended.
  eng->StepFrames(3);
  EXPECT_EQ(client->ActiveCount(), 1u);
  cts.Cancel();
  // The frames run before the server is released, so the task must end through the cancellation
  // and not through a late answer.
  eng->StepFrames(2);
  server->Release();
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_TRUE(t.IsCanceled());
  EXPECT_EQ(client->ActiveCount(), 0u);
}

TEST_F(HttpClientTest, DownloadsStreamIntoTheFileOnlyWhenTheTransferSucceeds) {
  const std::string content(300000, 'q');
  server->Get("/file", [&](const httplib::Request&, httplib::Response& res) { res.set_content(content, "application/octet-stream"); });
  server->Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("not here", "text/plain");
  });
  server->Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(100000, "application/octet-stream", [](size_t, size_t, httplib::DataSink& sink) {
      sink.write("0123456789", 10);
      return false;
    });
  });
  // Nothing in the test creates "sub", so the download has to make the parent folder itself.
  const auto target = dir / "sub" / "data.bin";

  std::vector<double> progress;
  HttpRequest q;
  q.url = server->BaseUrl() + "/file";
  q.downloadHandler = std::make_shared<engine::FileDownloadHandler>(target);
  q.progress = [&](double p) { progress.push_back(p); };
  HttpResponse ok = Run(std::move(q));
  EXPECT_TRUE(ok.IsSuccess()) << ok.errorText;
  // The bytes went to the download handler, so none are kept in memory as a body.
  EXPECT_TRUE(ok.body.empty());
  ASSERT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(std::filesystem::file_size(target), content.size());
  ASSERT_FALSE(progress.empty());
  EXPECT_DOUBLE_EQ(progress.back(), 1.0);
  // Progress may repeat a value but must not fall, and the last report is exactly 1.0.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

  // Failed downloads leave the earlier file as it was and no partial file beside it.
  for (const char* path : {"/missing", "/truncated"}) {
    HttpRequest f;
    f.url = server->BaseUrl() + path;
    f.downloadHandler = std::make_shared<engine::FileDownloadHandler>(target);
    HttpResponse failed = Run(std::move(f));
    EXPECT_FALSE(failed.IsSuccess()) << path;
    // The failed answers carry 8 and 10 bytes, so overwriting the file with either would change
    // its size from 300000.
    EXPECT_EQ(std::filesystem::file_size(target), content.size()) << path;
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(target.parent_path())) ++entries;
    // The target is the one expected entry; a leftover temporary file would make two.
    EXPECT_EQ(entries, 1) << path;
  }
}

}  // namespace
}  // namespace test
