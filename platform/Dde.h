#pragma once
// Dynamic data exchange, as far as a client that sends commands needs it: conversations with
// a service about a topic, and execute transactions.
//
// The one service here is the Program Manager's ("PROGMAN", topic "PROGMAN"), which the layer
// stands in for: CreateGroup(name[,group file]) starts a group and AddItem(command line,
// caption, icon path, icon index) adds a program to it, fields separated by commas and put
// in double quotes (a quote in them doubled) when they hold a comma, a bracket or a quote.
// An execute transaction is accepted only when every command of its text was understood
// and the desktop's menu entries for it were all written: for each group a directory entry
// in $XDG_DATA_HOME/desktop-directories and a menu in
// $XDG_CONFIG_HOME/menus/applications-merged, for each item a desktop entry in
// $XDG_DATA_HOME/applications that starts the program (no shell) in its own directory.

#include "platform/WinTypes.h"

namespace win {

struct StringHandle;
struct ConversationHandle;
struct DdeDataHandle;
using HSZ = StringHandle*;
using HCONV = ConversationHandle*;
using HDDEDATA = DdeDataHandle*;
using PFNCALLBACK = HDDEDATA (*)(UINT type, UINT format, HCONV conversation, HSZ first,
                                 HSZ second, HDDEDATA data, UINT_PTR data1, UINT_PTR data2);

constexpr DWORD APPCMD_CLIENTONLY = 0x00000010;
constexpr int CP_WINANSI = 1004;
constexpr UINT CF_TEXT = 1;
constexpr UINT XTYP_EXECUTE = 0x4050;
constexpr UINT DMLERR_NO_ERROR = 0;
constexpr UINT DMLERR_INVALIDPARAMETER = 0x4006;
constexpr UINT DMLERR_NOTPROCESSED = 0x4009;
constexpr DWORD DDE_FACK = 0x8000;

// `instance` receives the client's instance number. Only client instances are offered.
UINT DdeInitialize(DWORD* instance, PFNCALLBACK callback, DWORD command, DWORD reserved);
BOOL DdeUninitialize(DWORD instance);
HSZ DdeCreateStringHandle(DWORD instance, LPCSTR text, int codePage);
BOOL DdeFreeStringHandle(DWORD instance, HSZ text);
// Null when no service of that name answers on that topic.
HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, const void* context);
BOOL DdeDisconnect(HCONV conversation);
// For XTYP_EXECUTE, `data` is the command text of `length` bytes; the answer is non-null
// (and *result DDE_FACK) when the server carried the commands out.
HDDEDATA DdeClientTransaction(const BYTE* data, DWORD length, HCONV conversation, HSZ item,
                              UINT format, UINT type, DWORD timeout, DWORD* result);

} // namespace win
