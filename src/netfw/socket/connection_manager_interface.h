#pragma once
// The network framework's front for TCP connections, as the quote service sees it: owners
// name connections by id and never touch a connection object.

#include "src/netfw/socket/connection_types.h"

namespace netfw {

class IConnectionManager {
 public:
  virtual ~IConnectionManager() = default;

  virtual bool Open(long* conn_id) = 0;
  virtual bool SetRecvDataCallback(long conn_id, connection::RecvDataCallback cb) = 0;
  virtual bool SetSendDataCallback(long conn_id, connection::SendDataCallback cb) = 0;
  virtual bool SetConnStatusChangeCallback(long conn_id, connection::ConnStatusCallback cb) = 0;
  virtual bool SetHeartbeatCallback(long conn_id, connection::HeartbeatCallback cb) = 0;
  // addr is host and port joined by a colon; the dial's outcome arrives by status callback.
  virtual bool Connected(long conn_id, const char* addr) = 0;
  virtual long Send(long conn_id, const char* data, unsigned int len) = 0;
  virtual long DirectSend(long conn_id, const char* data, unsigned int len) = 0;
  virtual void DisConn(long conn_id) = 0;
  virtual bool Close(long conn_id) = 0;
  virtual bool SetAutoReconnect(long conn_id, bool on) = 0;
  virtual bool EnableHeartBeat(long conn_id, bool on) = 0;
  virtual void SetProxyInfo(long conn_id, enum_ProxyType type, const char* addr, const char* user,
                            const char* pwd) = 0;
  virtual bool IsConnConnected(long conn_id) = 0;
  virtual bool RefreshConnect(long conn_id, const char* addr) = 0;
  virtual bool IsMaxReconnectTimes(long conn_id) = 0;
  virtual bool SetReconnectTimes(long conn_id, int times) = 0;
};

}  // namespace netfw
