// What Windows itself reads from a program's file, asked of its own API: the version resource
// that Explorer's Properties and Task Manager show (GetFileVersionInfo, VerQueryValue), and the
// manifest as Windows takes it into an activation context before it starts the program
// (CreateActCtx, QueryActCtx, QueryActCtxSettings).
//   resourceprobe.exe PROGRAM NAME=VALUE...
// Prints every NAME: VALUE it reads, then each expected NAME=VALUE that Windows does not report
// so; returns 0 if Windows reports all of them, 1 if not.
#define WIN32_LEAN_AND_MEAN
#include <cstdio>
#include <cstring>
#include <map>
#include <objbase.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using Report = std::map<std::string, std::string>;

std::string toUtf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
    return converted;
}

std::string versionNumbers(DWORD high, DWORD low) {
    return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
           std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
}

// The version resource: its numbers, its language, and the strings of that language.
bool readVersion(const std::wstring& program, Report& report) {
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
    std::vector<BYTE> data(size);
    if (size == 0 || !GetFileVersionInfoW(program.c_str(), 0, size, data.data())) {
        return false;
    }
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(data.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        report["FILEVERSION"] = versionNumbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
        report["PRODUCTVERSION"] =
            versionNumbers(fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    }
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
        length < 2 * sizeof(WORD)) {
        return true;
    }
    const auto* translation = static_cast<const WORD*>(value);
    wchar_t block[32];
    swprintf(block, 32, L"%04x%04x", translation[0], translation[1]);
    report["Translation"] = toUtf8(block);
    for (const wchar_t* name :
         {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
          L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
        if (VerQueryValueW(data.data(), path.c_str(), &value, &length) && length > 0) {
            report[toUtf8(name)] = toUtf8(static_cast<const wchar_t*>(value));
        }
    }
    return true;
}

std::string runLevelName(ACTCTX_REQUESTED_RUN_LEVEL level) {
    switch (level) {
    case ACTCTX_RUN_LEVEL_AS_INVOKER:
        return "asInvoker";
    case ACTCTX_RUN_LEVEL_HIGHEST_AVAILABLE:
        return "highestAvailable";
    case ACTCTX_RUN_LEVEL_REQUIRE_ADMIN:
        return "requireAdministrator";
    default:
        return "unspecified";
    }
}

void readRunLevel(HANDLE context, Report& report) {
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel{};
    if (QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &runLevel,
                     sizeof(runLevel), nullptr)) {
        report["requestedExecutionLevel"] = runLevelName(runLevel.RunLevel);
        report["uiAccess"] = runLevel.UiAccess ? "true" : "false";
    }
}

// One record of QueryActCtx's compatibility information as Windows 10 lays it out, after a
// DWORD count: MinGW's header still has it without MaxVersionTested, and so 8 bytes short.
struct CompatibilityElement {
    GUID Id;
    ACTCTX_COMPATIBILITY_ELEMENT_TYPE Type;
    ULONGLONG MaxVersionTested;
};

// The Windows versions that the manifest names in supportedOS, by their ids, one space apart.
void readSupportedOs(HANDLE context, Report& report) {
    SIZE_T size = 0;
    QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, nullptr, 0,
                 &size);
    std::vector<BYTE> data(size);
    if (size < sizeof(DWORD) ||
        !QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, data.data(),
                      size, nullptr)) {
        return;
    }
    DWORD count = 0;
    std::memcpy(&count, data.data(), sizeof(count));
    std::string ids;
    for (std::size_t offset = alignof(CompatibilityElement), i = 0;
         i < count && offset + sizeof(CompatibilityElement) <= size;
         ++i, offset += sizeof(CompatibilityElement)) {
        CompatibilityElement element{};
        std::memcpy(&element, data.data() + offset, sizeof(element));
        if (element.Type != ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) {
            continue;
        }
        wchar_t id[64];
        StringFromGUID2(element.Id, id, 64);
        ids += ids.empty() ? "" : " ";
        ids += toUtf8(id);
    }
    report["supportedOS"] = ids;
}

void readSetting(HANDLE context, const wchar_t* nameSpace, const wchar_t* name, Report& report) {
    wchar_t value[256]{};
    SIZE_T written = 0;
    if (QueryActCtxSettingsW(0, context, nameSpace, name, value, 256, &written)) {
        report[toUtf8(name)] = toUtf8(value);
    }
}

// The manifest of resource 1 (CREATEPROCESS_MANIFEST_RESOURCE_ID), the one Windows reads as it
// starts the program.
bool readManifest(const std::wstring& program, Report& report) {
    ACTCTXW request{};
    request.cbSize = sizeof(request);
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE) {
        return false;
    }
    readRunLevel(context, report);
    readSupportedOs(context, report);
    readSetting(context, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware",
                report);
    readSetting(context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness",
                report);
    ReleaseActCtx(context);
    return true;
}

int missingExpectations(const Report& report, int count, wchar_t** expectations) {
    int missing = 0;
    for (int i = 0; i < count; ++i) {
        const std::string expected = toUtf8(expectations[i]);
        const std::size_t equals = expected.find('=');
        const auto found = report.find(expected.substr(0, equals));
        if (equals == std::string::npos || found == report.end() ||
            found->second != expected.substr(equals + 1)) {
            std::printf("NOT REPORTED: %s\n", expected.c_str());
            ++missing;
        }
    }
    return missing;
}

} // namespace

// The arguments as Windows passes them, in UTF-16, so that an expected value may hold any
// character ("©").
int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: resourceprobe PROGRAM NAME=VALUE...\n");
        return 2;
    }
    const std::wstring program = argv[1];
    const std::string programName = toUtf8(argv[1]);
    Report report;
    if (!readVersion(program, report)) {
        std::printf("%s has no version resource (error %lu)\n", programName.c_str(),
                    GetLastError());
    }
    if (!readManifest(program, report)) {
        std::printf("%s has no manifest Windows can read (error %lu)\n", programName.c_str(),
                    GetLastError());
    }
    for (const auto& [name, value] : report) {
        std::printf("%s: %s\n", name.c_str(), value.c_str());
    }
    return missingExpectations(report, argc - 2, argv + 2) == 0 ? 0 : 1;
}
