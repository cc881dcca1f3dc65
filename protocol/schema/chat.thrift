namespace cpp orvane.msg.thrift

enum ChatChannelType {
  REALM = 1,
  LANGUAGE = 2,
  GUILD = 3,
  PRIVATE = 4,
  GUILD_RECRUIT = 5,
  GUILD_ARENE = 6
}

enum ChatMsgType {
  TEXT = 1,
  CUSTOM_EMOJI = 2,
  PICTURE = 3,
  VOICE = 4,
  GUILD_CARD = 5,
  EQUIPMENT_SHARE = 6
}

// No field uses this enumeration.
enum ChatChannelStatusType {
  UNOBSTRUCTED = 1,
  GENERAL = 2,
  JAM = 3
}

struct SCChatChannel {
  10: optional ChatChannelType chTyp,
  20: optional i64 channelId,
  30: optional string arg1,
  31: optional i64 arg2,
  32: optional list<string> otherArgs,
  33: optional bool isTop,
  34: optional i32 onlineStatus
}

struct SCChatContent {
  10: optional i64 msgNo,
  20: optional i64 time,
  30: optional ChatChannelType chTyp,
  31: optional ChatMsgType typ,
  40: optional string charId,
  41: optional string charName,
  42: optional i32 icon,
  43: optional i32 iconBox,
  44: optional byte sex,
  50: optional i64 channelId,
  60: optional string content,
  70: optional binary bytes,
  71: optional list<string> otherArgs
}

// The login secret never shows in the text form, not even as a mask.
struct CSChatLoginMsg {
  1: required string securityCodeStr (sensitive = "omit"),
  2: optional i32 lang
} (msgid = "51")

struct SCChatLoginMsg {
  10: required SystemNotify notify
} (msgid = "59")

struct CSChatPingMsg {
  10: optional double clientTime
} (msgid = "52")

// Carries the server clock in place of a notice.
struct SCChatPingMsg {
  10: required i64 serverTime,
  20: optional double clientTime
} (msgid = "60")

struct CSChatSendContentMsg {
  20: optional i64 channelId,
  30: optional ChatMsgType typ,
  40: optional string content,
  50: optional string charIdB,
  60: optional binary bytes,
  71: optional list<string> otherArgs
} (msgid = "53")

struct SCChatSendContentMsg {
  10: required SystemNotify notify,
  20: optional i64 gagTm
} (msgid = "61")

struct CSChatSyncContentMsg {
  20: optional i64 channelId,
  30: optional i64 msgNo
} (msgid = "54")

struct SCChatSyncContentMsg {
  10: required SystemNotify notify,
  20: optional list<SCChatContent> msgLis
} (msgid = "62")

struct SCChatSyncChannelMsg {
  10: required SystemNotify notify,
  20: optional list<SCChatChannel> channelLis
} (msgid = "63")

struct CSChatDeleteChannelMsg {
  20: optional string charIdB
} (msgid = "55")

struct SCChatDeleteChannelMsg {
  10: required SystemNotify notify,
  20: optional ChatChannelType chTyp,
  30: optional i64 channelId
} (msgid = "64")

struct CSChatTopChannelMsg {
  20: optional i64 channelId,
  21: optional bool isTop
} (msgid = "56")

struct SCChatTopChannelMsg {
  10: required SystemNotify notify,
  21: optional bool isTop,
  30: optional i64 channelId
} (msgid = "65")

struct CSChatQueryLangChannelMsg {
  20: optional i32 lang
} (msgid = "57")

struct SCChatQueryLangChannelMsg {
  10: required SystemNotify notify,
  20: optional list<SCChatChannel> channelLis
} (msgid = "66")

struct CSChatSelectLangChannelMsg {
  20: optional i32 lang,
  21: optional i64 channelId
} (msgid = "58")

struct SCChatSelectLangChannelMsg {
  10: required SystemNotify notify,
  20: optional SCChatChannel channel
} (msgid = "67")
