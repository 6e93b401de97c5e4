#include "vcl/runninginstance.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <string>
#include <windows.h>
#endif

namespace vcl {

#ifdef _WIN32
namespace {

// The full path of the running executable, however long.
std::wstring executablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The mutex's name: "Global\Zelpa:" and the folder of the executable in lower case (as
// CharLowerW has it), with forward slashes, since a backslash in a name would be taken for a
// namespace. packaging/windows/NSIS.template.in builds the same name from the folder it
// installs to. One per folder, so that a copy run from the zip elsewhere holds up no install,
// and in the global namespace, so that an install for all users sees a Zelpa that another
// user runs in a session of their own.
std::wstring mutexName() {
    std::wstring path = executablePath();
    const std::size_t lastSeparator = path.find_last_of(L'\\');
    path.resize(lastSeparator == std::wstring::npos ? 0 : lastSeparator);
    CharLowerW(path.data());
    for (wchar_t& character : path) {
        if (character == L'\\') {
            character = L'/';
        }
    }
    return L"Global\\Zelpa:" + path;
}

} // namespace

TRunningInstance::TRunningInstance()
    : m_mutex(CreateMutexW(nullptr, FALSE, mutexName().c_str())) {}

TRunningInstance::~TRunningInstance() {
    if (m_mutex) {
        CloseHandle(m_mutex);
    }
}
#else
TRunningInstance::TRunningInstance() = default;
#endif

} // namespace vcl
