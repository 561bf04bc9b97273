/*
 * Empties the Windows DNS resolver cache by calling DnsFlushResolverCache, loaded at run time. If
 * that fails, it starts ipconfig /flushdns from the system directory instead.
 */
#include <windows.h>

#include "hosts/dns_flush.h"
#include "hosts/program_start.h"
#include "hosts/system_directory.h"
#include "support/file_io.h"

namespace quorvi {

namespace {

bool resolver_cache_flushed() {
    HMODULE dnsapi = LoadLibraryExW(L"dnsapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!dnsapi) {
        return false;
    }
    using FlushFunction = BOOL(WINAPI*)();
    // Looked up by name, so a missing export leaves flush null and the call counts as failed.
    auto flush = reinterpret_cast<FlushFunction>(
        reinterpret_cast<void*>(GetProcAddress(dnsapi, "DnsFlushResolverCache")));
    bool flushed = flush && flush() == TRUE;
    // The library is released whether or not the call succeeded.
    FreeLibrary(dnsapi);
    return flushed;
}

}  // namespace

DnsFlushOutcome flush_dns_cache() {
    if (resolver_cache_flushed()) {
        return DnsFlushOutcome::Flushed;
    }
    std::filesystem::path ipconfig = system_directory() / L"ipconfig.exe";
    // FallbackStarted means only that ipconfig started; its result is never waited for.
    return start_program(ipconfig, command_line({path_to_utf8(ipconfig), "/flushdns"}),
                         ProgramWindow::Hidden)
               ? DnsFlushOutcome::FallbackStarted
               : DnsFlushOutcome::Failed;
}

}  // namespace quorvi
