#pragma once
// Emptying the system's DNS resolver cache after the hosts file changed, so that the new
// entries take effect at once.
namespace quorvi {

enum class DnsFlushOutcome {
    Flushed,
    FallbackStarted,  // Windows: the resolver call failed and ipconfig /flushdns was started
    NothingToFlush,   // Linux without a caching resolver: every lookup reads the file anew
    Failed,
};

// Windows: DnsFlushResolverCache of dnsapi.dll (loaded from the system directory only), then
// "ipconfig.exe /flushdns" from the system directory, hidden and not waited for. Linux:
// "resolvectl flush-caches" under systemd-resolved, "nscd -i hosts" when nscd runs.
DnsFlushOutcome flush_dns_cache();

}  // namespace quorvi
