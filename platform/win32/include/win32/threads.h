// Threads over std::thread (waitable handles, exit codes, names) and thread-local storage.
// There is no TerminateThread: threads end by returning.
#pragma once

#include <string>

#include "win32/handles.h"

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);
typedef LPTHREAD_START_ROUTINE PTHREAD_START_ROUTINE;

#define CREATE_SUSPENDED 0x00000004
#define STILL_ACTIVE 259
#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFF)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_LOWEST (-2)

// The returned handle is signalled when the thread has finished. Closing it does not stop
// the thread.
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack_size,
                           LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                           LPDWORD thread_id);
DWORD WINAPI ResumeThread(HANDLE thread);
BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exit_code);
DWORD WINAPI GetThreadId(HANDLE thread);
// Ids are never reused within the process, so a stale id never reaches a new thread.
DWORD WINAPI GetCurrentThreadId();
DWORD WINAPI GetCurrentProcessId();
HANDLE WINAPI GetCurrentThread();
BOOL WINAPI SetThreadPriority(HANDLE thread, int priority);  // recorded only
int WINAPI GetThreadPriority(HANDLE thread);
BOOL WINAPI SwitchToThread();

DWORD WINAPI TlsAlloc();
BOOL WINAPI TlsFree(DWORD index);
LPVOID WINAPI TlsGetValue(DWORD index);
BOOL WINAPI TlsSetValue(DWORD index, LPVOID value);

// OLE initialisation only counts per thread.
HRESULT WINAPI CoInitialize(LPVOID reserved);
HRESULT WINAPI CoInitializeEx(LPVOID reserved, DWORD co_init);
HRESULT WINAPI OleInitialize(LPVOID reserved);
void WINAPI CoUninitialize();
void WINAPI OleUninitialize();

namespace platform::thread {

// Names the calling thread (shown by debuggers as the first 15 bytes) and remembers the full
// name for CurrentName().
void SetCurrentName(const std::string& utf8_name);
std::string CurrentName();

// The id of the thread that initialised the program (the first thread using this library).
bool IsMainThread();

}  // namespace platform::thread
