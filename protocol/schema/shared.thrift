namespace cpp orvane.msg.thrift

const i32 THRIFT_VERSION = 47140
const string THRIFT_UPDATE_TIME = "2024-03-28 09:45:56"
const i32 CHAT_THRIFT_MSG_CHANNEL_INDEX = 20
const i32 GUILD_THRIFT_MSG_PERMISSION_INDEX = 99
const i32 MIN_DATA_MSG_ID = 25000

// Message-id range markers: named like ids, so they stand in ClientMessageIdConstants beside them.
const i32 CS_DATA_HEAD = 8192
const i32 SC_DATA_BATCH_UPDATE_TAIL = 30719

// Result notice carried by most server messages.
struct SystemNotify {
  1: optional i32 code,
  2: optional list<string> argv,
  3: optional string msg
}

// One entry of a reward, cost or item list.
struct TTypeIdAndCount {
  1: required i32 typ,
  2: required i64 id,
  3: required i64 count
}

struct TTypeIdAndCountList {
  1: optional list<TTypeIdAndCount> tiacs
}

// One effect of a bait or rod.
struct SCEffect {
  10: optional i32 tpId,
  11: optional i32 value,
  12: optional bool recommend
}

struct TIntPair {
  1: optional i32 l,
  2: optional i32 r
}

// One item use of a batch.
struct UseItem {
  1: optional i32 itemType,
  2: optional i32 itemTpId,
  3: optional i32 useTimes,
  4: optional list<string> extArgs
}

struct TMove {
  1: optional i64 simpleId,
  2: optional double x,
  3: optional double z,
  4: optional i16 dir
}

struct TPos {
  2: optional i64 x,
  3: optional i64 z,
  4: optional i16 dir
}

struct TPoint {
  1: required i32 x,
  2: required i32 y
}

struct Header {
  1: optional i32 orderId,
  2: optional string sk
}
