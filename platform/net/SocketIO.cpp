/*
 * Thin POSIX TCP layer for the socket connection code: name resolution, non-blocking connect
 * bounded by a deadline, listening and accepting, a pipe-based stop signal, poll waits and the
 * sending of length-prefixed frames. Deadlines are steady_clock time points, and NoDeadline means
 * wait indefinitely. All sockets are made non-blocking, so reads and writes report would-block and
 * the callers wait with poll until their deadline. Errors from the system are raised as
 * ESocketError with strerror text; framing misuse as EProtocolError.
 */
#include "platform/net/SocketIO.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/net/WireFormat.h"

namespace {

[[noreturn]] void RaiseErrno(const std::string& What) {
  throw ESocketError(What + ": " + std::strerror(errno));
}

// Milliseconds left for poll: -1 waits without end.
int PollTimeout(TDeadline Deadline) {
  if (Deadline == NoDeadline) return -1;
  const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
  // A past deadline gives 0 so poll returns at once; a deadline 250 ms ahead gives 250; the upper
  // clamp keeps a far deadline within int.
  return static_cast<int>(std::clamp<long long>(Left.count(), 0, 24LL * 3600 * 1000));
}

// Waits for Events on Fd; false when the deadline passed.
bool WaitFor(int Fd, short Events, TDeadline Deadline) {
  for (;;) {
    pollfd P{Fd, Events, 0};
    // The time left is computed again after each EINTR, so interruptions never lengthen the total
    // wait.
    const int N = poll(&P, 1, PollTimeout(Deadline));
    // Any event, error or hang-up included, counts as ready; ConnectTcp then reads SO_ERROR to
    // tell which.
    if (N > 0) return true;
    if (N == 0) return false;
    if (errno != EINTR) RaiseErrno("poll");
  }
}

// Owns the getaddrinfo result so every exit from the caller frees it.
struct TAddressList {
  addrinfo* List = nullptr;
  ~TAddressList() {
    if (List != nullptr) freeaddrinfo(List);
  }
};

void Resolve(const std::string& Address, int Port, int Flags, TAddressList& Out) {
  if (Port < 0 || Port > 65535) throw ESocketError("Port " + std::to_string(Port) + " is out of range");
  addrinfo Hints{};
  Hints.ai_family = AF_UNSPEC;
  Hints.ai_socktype = SOCK_STREAM;
  Hints.ai_flags = Flags;
  const std::string Service = std::to_string(Port);
  // An empty address passes a null host: with AI_PASSIVE that binds the wildcard address, without
  // it getaddrinfo gives the loopback address.
  const int Rc = getaddrinfo(Address.empty() ? nullptr : Address.c_str(), Service.c_str(), &Hints, &Out.List);
  if (Rc != 0) throw ESocketError("Cannot resolve '" + Address + "': " + gai_strerror(Rc));
}

void SetNonBlocking(int Fd) {
  const int Flags = fcntl(Fd, F_GETFL, 0);
  if (Flags < 0 || fcntl(Fd, F_SETFL, Flags | O_NONBLOCK) < 0) RaiseErrno("fcntl");
}

}  // namespace

TDeadline DeadlineAfter(int Milliseconds) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
}

TSocketHandle& TSocketHandle::operator=(TSocketHandle&& Other) noexcept {
  if (this != &Other) {
    Close();
    Fd_ = Other.Release();
  }
  return *this;
}

int TSocketHandle::Release() {
  const int Fd = Fd_;
  Fd_ = -1;
  return Fd;
}

void TSocketHandle::Close() {
  if (Fd_ >= 0) ::close(Fd_);
  Fd_ = -1;
}

TSocketHandle ConnectTcp(const std::string& Address, int Port, TDeadline Deadline) {
  TAddressList Addresses;
  Resolve(Address, Port, 0, Addresses);
  std::string LastError = "no address";
  for (addrinfo* A = Addresses.List; A != nullptr; A = A->ai_next) {
    // A failure to create the socket raises at once, while a failed connect only moves on to the
    // next address.
    TSocketHandle S(socket(A->ai_family, A->ai_socktype | SOCK_CLOEXEC, A->ai_protocol));
    if (!S.IsOpen()) RaiseErrno("socket");
    SetNonBlocking(S.Fd());
    if (connect(S.Fd(), A->ai_addr, A->ai_addrlen) != 0 && errno != EINPROGRESS) {
      LastError = std::strerror(errno);
      continue;
    }
    // All addresses share one deadline, so a slow first address leaves less time for the rest.
    if (!WaitFor(S.Fd(), POLLOUT, Deadline)) {
      LastError = "timed out";
      continue;
    }
    int Error = 0;
    socklen_t Len = sizeof Error;
    getsockopt(S.Fd(), SOL_SOCKET, SO_ERROR, &Error, &Len);
    if (Error != 0) {
      LastError = std::strerror(Error);
      continue;
    }
    const int One = 1;
    // Disables Nagle so small request and reply frames go out without delay.
    setsockopt(S.Fd(), IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
    return S;
  }
  throw ESocketError("Cannot connect to " + Address + ":" + std::to_string(Port) + ": " + LastError);
}

TSocketHandle ListenTcp(const std::string& Address, int Port) {
  TAddressList Addresses;
  Resolve(Address, Port, AI_PASSIVE, Addresses);
  // Only the first resolved address is used for listening.
  TSocketHandle S(socket(Addresses.List->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!S.IsOpen()) RaiseErrno("socket");
  const int One = 1;
  // Lets the port be bound again while old connections on it linger in TIME_WAIT.
  setsockopt(S.Fd(), SOL_SOCKET, SO_REUSEADDR, &One, sizeof One);
  if (bind(S.Fd(), Addresses.List->ai_addr, Addresses.List->ai_addrlen) != 0)
    RaiseErrno("Cannot listen on " + Address + ":" + std::to_string(Port));
  if (listen(S.Fd(), 64) != 0) RaiseErrno("listen");
  // Non-blocking so an accept after poll returns at once if the client has already gone.
  SetNonBlocking(S.Fd());
  return S;
}

TSocketHandle AcceptConnection(int ListenFd) {
  for (;;) {
    TSocketHandle S(accept4(ListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (S.IsOpen()) {
      const int One = 1;
      setsockopt(S.Fd(), IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
      return S;
    }
    if (errno == EINTR) continue;
    // The client may have gone again, or descriptors ran out: wait for the next.
    return S;
  }
}

TStopSignal::TStopSignal() {
  int Fds[2];
  if (pipe2(Fds, O_CLOEXEC) != 0) RaiseErrno("pipe");
  Read_ = TSocketHandle(Fds[0]);
  Write_ = TSocketHandle(Fds[1]);
}

// One byte makes the read end readable, which WaitReadable reports as Stopped to each thread
// polling it while the byte stays unread.
void TStopSignal::Signal() {
  const char Byte = 1;
  while (write(Write_.Fd(), &Byte, 1) < 0 && errno == EINTR) {
  }
}

int LocalPort(int Fd) {
  sockaddr_storage Addr{};
  socklen_t Len = sizeof Addr;
  if (getsockname(Fd, reinterpret_cast<sockaddr*>(&Addr), &Len) != 0) RaiseErrno("getsockname");
  // Port fields are in network byte order; the family decides which structure layout to read.
  if (Addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&Addr)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&Addr)->sin_port);
}

std::string PeerName(int Fd) {
  sockaddr_storage Addr{};
  socklen_t Len = sizeof Addr;
  // "?" stands for a peer that cannot be named, so logging never fails.
  if (getpeername(Fd, reinterpret_cast<sockaddr*>(&Addr), &Len) != 0) return "?";
  char Host[NI_MAXHOST];
  char Service[NI_MAXSERV];
  if (getnameinfo(reinterpret_cast<sockaddr*>(&Addr), Len, Host, sizeof Host, Service, sizeof Service,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return "?";
  return std::string(Host) + ":" + Service;
}

std::string PeerAddress(int Fd) {
  sockaddr_storage Addr{};
  socklen_t Len = sizeof Addr;
  char Host[NI_MAXHOST];
  if (getpeername(Fd, reinterpret_cast<sockaddr*>(&Addr), &Len) != 0 ||
      getnameinfo(reinterpret_cast<sockaddr*>(&Addr), Len, Host, sizeof Host, nullptr, 0, NI_NUMERICHOST) != 0)
    return "?";
  return Host;
}

void EnableKeepAlive(int Fd) {
  // A silent peer is found dead after about 60 s idle plus 3 probes 10 s apart, roughly 90 s.
  const int On = 1, Idle = 60, Interval = 10, Probes = 3;
  setsockopt(Fd, SOL_SOCKET, SO_KEEPALIVE, &On, sizeof On);
  setsockopt(Fd, IPPROTO_TCP, TCP_KEEPIDLE, &Idle, sizeof Idle);
  setsockopt(Fd, IPPROTO_TCP, TCP_KEEPINTVL, &Interval, sizeof Interval);
  setsockopt(Fd, IPPROTO_TCP, TCP_KEEPCNT, &Probes, sizeof Probes);
}

TWaitResult WaitReadable(int Fd, int StopFd, TDeadline Deadline) {
  for (;;) {
    pollfd P[2] = {{Fd, POLLIN, 0}, {StopFd, POLLIN, 0}};
    // A negative StopFd polls only the first descriptor.
    const int N = poll(P, StopFd >= 0 ? 2 : 1, PollTimeout(Deadline));
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) RaiseErrno("poll");
    if (N == 0) return TWaitResult::TimedOut;
    // The stop signal is checked first, so it wins when data and a stop arrive together.
    if (StopFd >= 0 && (P[1].revents & POLLIN) != 0) return TWaitResult::Stopped;
    return TWaitResult::Ready;
  }
}

size_t ReceiveSome(int Fd, char* Buffer, size_t Count) {
  for (;;) {
    const ssize_t N = recv(Fd, Buffer, Count, 0);
    // A return of 0 means the peer closed its side; WouldBlock marks no data yet on the
    // non-blocking socket.
    if (N >= 0) return static_cast<size_t>(N);
    if (errno == EAGAIN || errno == EWOULDBLOCK) return WouldBlock;
    if (errno != EINTR) RaiseErrno("recv");
  }
}

void SendFrame(int Fd, std::string_view Body, TDeadline Deadline) {
  if (Body.empty() || Body.size() > MaxFrameSize)
    throw EProtocolError("a message of " + std::to_string(Body.size()) + " bytes cannot be framed");
  char Header[4];
  const auto Size = static_cast<uint32_t>(Body.size());
  // The size header is little-endian: a 300-byte body gives the bytes 2C 01 00 00.
  for (int K = 0; K < 4; ++K) Header[K] = static_cast<char>((Size >> (8 * K)) & 0xFF);
  const size_t Total = sizeof Header + Body.size();
  size_t Done = 0;
  while (Done < Total) {
    iovec Parts[2];
    int Count = 0;
    // Header and body are gathered into one sendmsg, and Done counts bytes across both, so a
    // partial send resumes mid-header or mid-body.
    if (Done < sizeof Header) Parts[Count++] = {Header + Done, sizeof Header - Done};
    const size_t BodyDone = Done > sizeof Header ? Done - sizeof Header : 0;
    Parts[Count++] = {const_cast<char*>(Body.data()) + BodyDone, Body.size() - BodyDone};
    msghdr Message{};
    Message.msg_iov = Parts;
    Message.msg_iovlen = static_cast<size_t>(Count);
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of SIGPIPE.
    const ssize_t N = sendmsg(Fd, &Message, MSG_NOSIGNAL);
    if (N >= 0) {
      Done += static_cast<size_t>(N);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) RaiseErrno("The connection was lost");
    // Only a full send buffer waits, and only until the deadline.
    if (!WaitFor(Fd, POLLOUT, Deadline)) throw ESocketError("Sending timed out");
  }
}
