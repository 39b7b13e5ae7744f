#pragma once
// The contracts between the save data and its records and the network: records that write their own
// stored text, records that decide what of themselves goes to the server, the values of an upload, and
// the two services of the network layer that the upload needs (the save-data send and the offline flag).
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/Task.h"

namespace foundation {

// A record stored as the game server receives it: its type name and its JSON text.
struct UploadRecord {
  std::string typeName;
  std::string json;
  bool operator==(const UploadRecord&) const = default;
};

// One value of an upload: a text, a list of present identifiers, or a stored record.
using SaveUploadValue = std::variant<std::string, std::vector<int>, UploadRecord>;
using SaveUploadData = std::map<std::string, SaveUploadValue>;

class ISaveDataSerializer {
 public:
  virtual ~ISaveDataSerializer() = default;
  virtual std::string Serialize() = 0;
  // Fills the record from its stored text; throws when the text does not read.
  virtual void Deserialize(const std::string& json) = 0;
};

class ISaveDataUploader {
 public:
  virtual ~ISaveDataUploader() = default;
  // What must go to the server now; empty when nothing changed.
  virtual SaveUploadData MakeUploadData() = 0;
  // The outcome of the upload that included this entry (also when it offered nothing).
  virtual void PostUpload(bool success) = 0;
};

// Implemented by the network layer and registered as an engine service. Without it the game counts
// as offline: uploads report failure without sending.
class ISaveDataNetwork {
 public:
  virtual ~ISaveDataNetwork() = default;
  virtual bool IsOfflineMode() const = 0;
  // One user-update request with the derived user properties; true when the server accepted it.
  // A failure completes the task with that failure.
  virtual engine::Task<bool> SendSaveData(SaveUploadData datas) = 0;
};

}  // namespace foundation
