// The service table against the schema's services: one operation per schema
// method, same types, and a path made from the service and method names.
#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "api/Messages.h"
#include "api/ServiceTable.h"

namespace api {
namespace {

using google::protobuf::DescriptorPool;

// The lambda takes unsigned char because std::tolower is undefined for a negative char value.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

TEST(ServiceTable, MirrorsTheSchemaServicesOneToOne) {
  // Make sure every generated file is registered.
  (void)AccountLoginRequest::default_instance();
  (void)UserInfoRequest::default_instance();
  (void)FriendListRequest::default_instance();
  (void)PresentListRequest::default_instance();
  (void)PurchaseListRequest::default_instance();
  (void)DebugCommandRequest::default_instance();

  // Filled from the descriptors alone, so the table under test has no part in what is expected of
  // it.
  std::set<std::string> schemaMethods;
  for (const char* name :
       {"account.proto", "present.proto", "user.proto", "friend.proto", "debug.proto", "purchase.proto"}) {
    const auto* file = DescriptorPool::generated_pool()->FindFileByName(name);
    ASSERT_NE(file, nullptr) << name;
    // The loop below reads service(0) only, so a second service in a file would go uncounted
    // without this check.
    ASSERT_EQ(file->service_count(), 1) << name;
    for (int i = 0; i < file->service(0)->method_count(); ++i) {
      schemaMethods.insert(file->service(0)->method(i)->full_name());
    }
  }
  EXPECT_EQ(schemaMethods.size(), 19u);

  std::set<std::string> tableMethods;
  for (const ServiceOperation& operation : ServiceTable()) {
    SCOPED_TRACE(std::string(operation.name));
    // Gathered for the comparison after the loop, which catches a schema method without a table
    // row. The lookup on the next line catches the opposite case, a row naming an unknown method.
    tableMethods.insert(std::string(operation.schemaMethod));
    const auto* method = DescriptorPool::generated_pool()->FindMethodByName(std::string(operation.schemaMethod));
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->input_type()->full_name(), operation.requestType);
    EXPECT_EQ(method->output_type()->full_name(), operation.responseType);

    std::string service = method->service()->name();
    ASSERT_TRUE(service.ends_with("Service"));
    // Cuts the suffix: "AccountService" becomes "Account", so its Login method must have the path
    // "/account/login" and the name "AccountLogin".
    service.resize(service.size() - std::string("Service").size());
    EXPECT_EQ(operation.path, "/" + Lower(service) + "/" + Lower(method->name()));
    EXPECT_EQ(operation.name, service + method->name());
    // Compares addresses, not contents: the lookup must return this very row, so two rows sharing
    // a path would fail here.
    EXPECT_EQ(FindOperationByPath(operation.path), &operation);
  }
  EXPECT_EQ(tableMethods, schemaMethods);
}

TEST(ServiceTable, UnknownPathsFindNothing) {
  // Lookup is exact: a missing leading slash, an extra trailing one, another case or a bare prefix
  // must not match.
  for (const char* path : {"", "/", "/account", "/account/login/", "/ACCOUNT/LOGIN", "account/login"}) {
    EXPECT_EQ(FindOperationByPath(path), nullptr) << path;
  }
}

}  // namespace
}  // namespace api
