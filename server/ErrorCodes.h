#pragma once
// Codes the server puts into a response head. 0 is success. 1201 and 1202 are the ones the client
// shows its own dialogs for; the others reach its generic error dialog with the code in brackets.
namespace server {

enum ErrorCode : int {
  kOk = 0,
  kBadRequest = 1000,       // the body does not decode as the operation's request
  kLoginRequired = 1001,    // no bearer token, or one that is unknown or expired
  kInvalidDeviceId = 1002,  // the device id does not decrypt
  kNotFound = 1003,         // the named user or present does not exist
  kInvalidArgument = 1004,  // a value the operation does not accept
  kFriendLimit = 1005,      // one side already has the most friends allowed
  kDebugDisabled = 1006,    // debug commands are switched off in the settings
  kStorageQuota = 1007,     // the account's save data would pass its storage quota
  kTooManyAccounts = 1008,  // the client's address made its most accounts of the minute
  kSaveDataOutdated = 1010, // an upload from a device that has not seen the account's newest save data
  kMaintenance = 1201,
  kOtherVersion = 1202,
  kUnknownProduct = 6001,
  kPurchaseLimit = 6002,    // the product's limit is reached
  kInvalidReceipt = 6004,   // malformed, badly signed, or for another product
  kReceiptUsed = 6008,      // the transaction was credited to another account
};

}  // namespace server
