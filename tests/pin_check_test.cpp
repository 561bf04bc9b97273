// The pin check: its decisions against a fake resolver, the bounded lookup of many names, and
// the proxy it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "app/pin_check.h"
#include "app/pin_texts.h"
#include "support/user_proxy.h"
#include "temp_dir.h"

namespace quorvi {
namespace {

FamilyAnswer found(std::vector<std::string> addresses) {
    return {LookupState::Answered, std::move(addresses)};
}
const FamilyAnswer kFailed{LookupState::Failed, {}};
const FamilyAnswer kUnfinished{LookupState::Unfinished, {}};

NameAnswers answered(std::string name, std::vector<std::string> ipv4,
                     std::vector<std::string> ipv6 = {}) {
    return {std::move(name), found(std::move(ipv4)), found(std::move(ipv6))};
}

TEST(PinCheckDecisions, AppliedName) {
    struct Case {
        NameAnswers answers;
        NameVerdict verdict;
        std::string reason;
    };
    const Case cases[] = {
        {answered("a.test", {"104.16.0.1"}), NameVerdict::InEffect, ""},
        {answered("a.test", {"10.0.0.9"}), NameVerdict::ResolvesElsewhere,
         "resolves to 10.0.0.9: a cached answer or another line for the name comes first"},
        {answered("a.test", {"104.16.0.1", "10.0.0.9"}), NameVerdict::ResolvesElsewhere,
         "resolves to 104.16.0.1, 10.0.0.9: a cached answer or another line for the name comes "
         "first"},
        {answered("a.test", {"104.16.0.1"}, {"2001:db8::b"}), NameVerdict::Ipv6FromDns,
         "also has the IPv6 address 2001:db8::b from DNS: programs that use IPv6 skip the hosts "
         "line"},
        {answered("a.test", {"104.16.0.1"}, {"2001:db8::b", "2001:db8::c"}),
         NameVerdict::Ipv6FromDns,
         "also has the IPv6 addresses 2001:db8::b, 2001:db8::c from DNS: programs that use IPv6 "
         "skip the hosts line"},
        {answered("a.test", {}), NameVerdict::NoIpv4Address,
         "resolves to no IPv4 address: the system resolver does not read the hosts line"},
        // What answered before the limit does not count while an IPv6 answer from DNS can still
        // come and take over.
        {{"a.test", found({"104.16.0.1"}), kUnfinished},
         NameVerdict::NoAnswerInTime,
         "no answer in time"},
        {{"a.test", kUnfinished, found({})}, NameVerdict::NoAnswerInTime, "no answer in time"},
        // A failed lookup says nothing about the name: never "no address".
        {{"a.test", kFailed, found({})},
         NameVerdict::Ipv4LookupFailed,
         "IPv4 lookup got no answer: the resolver or its DNS server failed"},
        {{"a.test", kFailed, kUnfinished},
         NameVerdict::Ipv4LookupFailed,
         "IPv4 lookup got no answer: the resolver or its DNS server failed"},
        // An IPv6 lookup that failed brings no answer later: the IPv4 line holds (with a word).
        {{"a.test", found({"104.16.0.1"}), kFailed}, NameVerdict::InEffect, ""},
        {{"a.test", found({"10.0.0.9"}), kFailed},
         NameVerdict::ResolvesElsewhere,
         "resolves to 10.0.0.9: a cached answer or another line for the name comes first"},
    };
    PinTexts texts(Language::EN);
    for (const Case& c : cases) {
        NameCheck check = judge_applied_name(c.answers, "104.16.0.1");
        EXPECT_EQ(check.verdict, c.verdict) << c.reason;
        EXPECT_EQ(texts.reason(check), c.reason);
        EXPECT_EQ(check.address, "104.16.0.1");
        EXPECT_EQ(check.ipv4, c.answers.ipv4);
        EXPECT_EQ(check.ipv6, c.answers.ipv6);
    }
    NameCheck slow_ipv6 =
        judge_applied_name({"a.test", found({"104.16.0.1"}), kFailed}, "104.16.0.1");
    EXPECT_EQ(texts.name_line(slow_ipv6),
              "a.test: in effect; IPv6 lookup got no answer: programs that wait for it may be "
              "slow");
    EXPECT_EQ(PinTexts(Language::SC).name_line(slow_ipv6),
              "a.test: 已生效; IPv6解析没有得到结果: 等待它的程序可能会变慢");
    EXPECT_EQ(texts.note(judge_applied_name(answered("a.test", {"104.16.0.1"}), "104.16.0.1")), "");
}

// An IPv6 pin is read from the AAAA answers; an A answer can only come from DNS.
TEST(PinCheckDecisions, AppliedIpv6Name) {
    struct Case {
        NameAnswers answers;
        NameVerdict verdict;
        std::string reason;
    };
    const Case cases[] = {
        {answered("a.test", {}, {"2001:db8::7"}), NameVerdict::InEffect, ""},
        // The resolver's spelling of the pinned address.
        {answered("a.test", {}, {"2001:db8:0:0:0:0:0:7"}), NameVerdict::InEffect, ""},
        {answered("a.test", {}, {"2001:db8::7", "2001:db8::9"}), NameVerdict::ResolvesElsewhere,
         "resolves to 2001:db8::7, 2001:db8::9: a cached answer or another line for the name "
         "comes first"},
        {answered("a.test", {"104.16.0.1"}, {"2001:db8::7"}), NameVerdict::Ipv4FromDns,
         "also has the IPv4 address 104.16.0.1 from DNS: programs that use IPv4 skip the hosts "
         "line"},
        {answered("a.test", {"104.16.0.1", "104.16.0.2"}, {"2001:db8::7"}),
         NameVerdict::Ipv4FromDns,
         "also has the IPv4 addresses 104.16.0.1, 104.16.0.2 from DNS: programs that use IPv4 "
         "skip the hosts line"},
        {answered("a.test", {"2001:db8::7"}, {}), NameVerdict::NoIpv6Address,
         "resolves to no IPv6 address: the system resolver does not read the hosts line"},
        {{"a.test", kUnfinished, found({"2001:db8::7"})},
         NameVerdict::NoAnswerInTime,
         "no answer in time"},
        // The pin's own family failing, and IPv4 failing for IPv4 programs.
        {{"a.test", found({}), kFailed},
         NameVerdict::Ipv6LookupFailed,
         "IPv6 lookup got no answer: the resolver or its DNS server failed"},
        {{"a.test", kFailed, found({"2001:db8::7"})},
         NameVerdict::Ipv4LookupFailed,
         "IPv4 lookup got no answer: the resolver or its DNS server failed"},
    };
    PinTexts texts(Language::EN);
    for (const Case& c : cases) {
        NameCheck check = judge_applied_name(c.answers, "2001:db8::7");
        EXPECT_EQ(check.verdict, c.verdict) << c.reason;
        EXPECT_EQ(texts.reason(check), c.reason);
    }
    // The IPv4 answer the resolver derives from the pinned line itself is no DNS answer.
    EXPECT_TRUE(judge_applied_name(answered("a.test", {"127.0.0.1"}, {"::1"}), "::1").in_effect());
    EXPECT_TRUE(judge_applied_name(answered("a.test", {"104.16.0.1"}, {"::ffff:104.16.0.1"}),
                                   "::ffff:104.16.0.1")
                    .in_effect());
    EXPECT_EQ(
        judge_applied_name(answered("a.test", {"127.0.0.1", "104.16.0.1"}, {"::1"}), "::1").verdict,
        NameVerdict::Ipv4FromDns);
    EXPECT_EQ(judge_applied_name(answered("a.test", {"127.0.0.1"}, {"::2"}), "::2").verdict,
              NameVerdict::Ipv4FromDns);
    // An IPv6 answer that spells the pinned IPv4 address as mapped is another family's answer.
    EXPECT_EQ(
        judge_applied_name(answered("a.test", {"104.16.0.1"}, {"::ffff:104.16.0.1"}), "104.16.0.1")
            .verdict,
        NameVerdict::Ipv6FromDns);
}

TEST(PinCheckDecisions, CleanedName) {
    struct Case {
        NameAnswers answers;
        std::optional<std::string> removed;
        NameVerdict verdict;
    };
    const Case cases[] = {
        {answered("a.test", {"93.184.216.34"}, {"2001:db8::1"}), "104.16.0.1",
         NameVerdict::InEffect},
        {answered("a.test", {}), "104.16.0.1", NameVerdict::InEffect},
        {answered("a.test", {"104.16.0.1"}), "104.16.0.1", NameVerdict::StillResolves},
        {answered("a.test", {}, {"2001:db8::1"}), "2001:db8::7", NameVerdict::InEffect},
        {answered("a.test", {}, {"2001:db8:0::7"}), "2001:db8::7", NameVerdict::StillResolves},
        {{"a.test", kUnfinished, kUnfinished}, "104.16.0.1", NameVerdict::NoAnswerInTime},
        {{"a.test", kFailed, found({})}, "104.16.0.1", NameVerdict::Ipv4LookupFailed},
        {{"a.test", found({}), kFailed}, "104.16.0.1", NameVerdict::InEffect},
        {{"a.test", found({}), kFailed}, "2001:db8::7", NameVerdict::Ipv6LookupFailed},
        // No line of the name was removed: nothing to wait for.
        {{"a.test", kUnfinished, kUnfinished}, std::nullopt, NameVerdict::InEffect},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        EXPECT_EQ(judge_cleaned_name(cases[index].answers, cases[index].removed).verdict,
                  cases[index].verdict)
            << "case " << index;
    }
    NameCheck still = judge_cleaned_name(answered("a.test", {"104.16.0.1"}), "104.16.0.1");
    EXPECT_EQ(PinTexts(Language::EN).reason(still),
              "still resolves to 104.16.0.1: a cached answer or another line for the name keeps "
              "it");
}

struct FakeResolver {
    std::vector<NameAnswers> answers;
    std::vector<std::string> asked;
    std::chrono::milliseconds limit{0};
    int calls = 0;

    PinCheckServices services(std::optional<std::string> proxy = std::nullopt) {
        PinCheckServices services;
        services.resolve = [this](const std::vector<std::string>& names,
                                  std::chrono::milliseconds given) {
            ++calls;
            asked = names;
            limit = given;
            return answers;
        };
        services.proxy = [proxy] { return proxy; };
        return services;
    }
};

HostsActionResult written_result() {
    HostsActionResult result;
    result.written = true;
    return result;
}

TEST(PinCheck, AppliedEntryAsksEveryWritableNameOnceWithTheProxyNamed) {
    HostsTarget system{"/etc/hosts", "/tmp/unused", true};
    FakeResolver resolver;
    resolver.answers = {answered("a.test", {"104.16.0.1"}),
                        answered("b.test", {"104.16.0.1"}, {"2001:db8::b"}),
                        {"c.test", kUnfinished, kUnfinished}};
    PinCheck check = check_applied_pin(system, {"a.test", "b.test", "bad name", "a.test", "c.test"},
                                       "104.16.0.1", written_result(),
                                       resolver.services("https_proxy=http://proxy.test:3128"));
    EXPECT_EQ(resolver.asked, (std::vector<std::string>{"a.test", "b.test", "c.test"}));
    // The limit counts from the check's start, the names' preparation included.
    EXPECT_LE(resolver.limit, kPinCheckLimit);
    EXPECT_GT(resolver.limit, kPinCheckLimit - std::chrono::milliseconds(1000));
    ASSERT_TRUE(check.checked);
    EXPECT_EQ(check.proxy, "https_proxy=http://proxy.test:3128");
    ASSERT_EQ(check.names.size(), 3u);
    EXPECT_TRUE(check.names[0].in_effect());
    EXPECT_EQ(check.names[1].verdict, NameVerdict::Ipv6FromDns);
    EXPECT_EQ(check.names[2].verdict, NameVerdict::NoAnswerInTime);
    EXPECT_FALSE(check.all_in_effect());

    PinTexts texts(Language::EN);
    EXPECT_EQ(texts.warning(check),
              "The hosts file was written, but not every name is in effect yet:\n\n"
              "b.test: not in effect, also has the IPv6 address 2001:db8::b from DNS: programs "
              "that use IPv6 skip the hosts line\n"
              "c.test: not in effect, no answer in time\n\n"
              "Warning: a proxy is set for this user (https_proxy=http://proxy.test:3128): "
              "programs that use it let the proxy resolve names, and the hosts file does not "
              "apply to them.");
    EXPECT_EQ(texts.all_in_effect(check, true), "");

    // A resolver that answers fewer names, or others, leaves the rest unanswered.
    resolver.answers = {answered("c.test", {"104.16.0.1"})};
    PinCheck lost = check_applied_pin(system, {"a.test", "c.test"}, "104.16.0.1", written_result(),
                                      resolver.services());
    EXPECT_EQ(lost.names[0].verdict, NameVerdict::NoAnswerInTime);
    EXPECT_EQ(lost.names[1].verdict, NameVerdict::NoAnswerInTime);
}

// The user may type an IPv6 pin in any spelling; the check names it as the file holds it.
TEST(PinCheck, Ipv6PinIsNamedInItsCanonicalText) {
    HostsTarget system{"/etc/hosts", "/tmp/unused", true};
    FakeResolver resolver;
    resolver.answers = {answered("a.test", {}, {"2001:db8::7"}),
                        answered("b.test", {"104.16.0.1"}, {"2001:db8::7"})};
    PinCheck check = check_applied_pin(system, {"a.test", "b.test"}, "2001:DB8:0:0::7",
                                       written_result(), resolver.services());
    ASSERT_EQ(check.names.size(), 2u);
    EXPECT_EQ(check.names[0].address, "2001:db8::7");
    EXPECT_TRUE(check.names[0].in_effect());
    EXPECT_EQ(check.names[1].verdict, NameVerdict::Ipv4FromDns);
    EXPECT_EQ(PinTexts(Language::EN).name_line(check.names[1]),
              "b.test: not in effect, also has the IPv4 address 104.16.0.1 from DNS: programs that "
              "use IPv4 skip the hosts line");
}

TEST(PinCheck, AllInEffectLineInBothLanguages) {
    HostsTarget system{"/etc/hosts", "/tmp/unused", true};
    FakeResolver resolver;
    resolver.answers = {answered("a.test", {"104.16.0.1"}), answered("b.test", {"104.16.0.1"}),
                        answered("c.test", {"104.16.0.1"})};
    PinCheck check = check_applied_pin(system, {"a.test", "b.test", "c.test"}, "104.16.0.1",
                                       written_result(), resolver.services());
    EXPECT_TRUE(check.all_in_effect());
    EXPECT_EQ(PinTexts(Language::EN).all_in_effect(check, true),
              "All 3 names now lead to 104.16.0.1.");
    EXPECT_EQ(PinTexts(Language::SC).all_in_effect(check, true),
              "全部3个域名现已指向 104.16.0.1。");
    EXPECT_EQ(PinTexts(Language::EN).warning(check), "");
}

TEST(PinCheck, CleanedEntryComparesWithTheRemovedLines) {
    HostsTarget system{"/etc/hosts", "/tmp/unused", true};
    HostsActionResult result = written_result();
    result.removed = {"10.0.0.1 A.test other.test # mine", "10.0.0.2 b.test"};
    FakeResolver resolver;
    resolver.answers = {answered("a.test", {"10.0.0.1"}), answered("b.test", {"93.184.216.34"}),
                        answered("c.test", {"10.0.0.1"})};
    PinCheck check =
        check_cleaned_pin(system, {"a.test", "b.test", "c.test"}, result, resolver.services());
    ASSERT_EQ(check.names.size(), 3u);
    EXPECT_EQ(check.names[0].address, "10.0.0.1");
    EXPECT_EQ(check.names[0].verdict, NameVerdict::StillResolves);
    EXPECT_EQ(check.names[1].address, "10.0.0.2");
    EXPECT_TRUE(check.names[1].in_effect());
    EXPECT_EQ(check.names[2].address, std::nullopt);
    EXPECT_TRUE(check.names[2].in_effect());
}

TEST(PinCheck, SkippedForAnotherFileAndWhenNothingWasWritten) {
    FakeResolver resolver;
    HostsTarget other{"/tmp/some/hosts", "/tmp/unused", false};
    PinCheck check =
        check_applied_pin(other, {"a.test"}, "104.16.0.1", written_result(), resolver.services());
    EXPECT_FALSE(check.checked);
    EXPECT_EQ(check.skipped_because, PinCheckSkip::OtherHostsFile);
    EXPECT_TRUE(check.all_in_effect());
    EXPECT_EQ(PinTexts(Language::EN).skipped(check),
              "Not checked: /tmp/some/hosts is not the system's hosts file, the only one the "
              "resolver reads.");

    HostsTarget system{"/etc/hosts", "/tmp/unused", true};
    HostsActionResult failed;
    failed.status = HostsActionStatus::WriteFailed;
    PinCheck not_written = check_cleaned_pin(system, {"a.test"}, failed, resolver.services());
    EXPECT_EQ(not_written.skipped_because, PinCheckSkip::NothingWritten);
    EXPECT_EQ(PinTexts(Language::EN).skipped(not_written), "");
    EXPECT_EQ(resolver.calls, 0);
}

std::vector<std::string> numbered_names(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t index = 0; index < count; ++index) {
        names.push_back("n" + std::to_string(index) + ".test");
    }
    return names;
}

TEST(PinCheck, LargeEntryIsCheckedBySampleAndSaysSo) {
    HostsTarget system{"/etc/hosts", "/tmp/unused", true};
    std::vector<std::string> names = numbered_names(10000);
    FakeResolver resolver;
    for (const std::string& name : sampled_names(names)) {
        resolver.answers.push_back({name, found({"104.16.0.1"}), kFailed});
    }
    PinCheck check =
        check_applied_pin(system, names, "104.16.0.1", written_result(), resolver.services());
    EXPECT_EQ(resolver.asked, sampled_names(names));
    EXPECT_EQ(check.names.size(), kPinCheckNames);
    EXPECT_EQ(check.names_total, 10000u);
    EXPECT_TRUE(check.all_in_effect());
    EXPECT_EQ(PinTexts(Language::EN).all_in_effect(check, true),
              "All 256 names checked now lead to 104.16.0.1.\n"
              "256 of 10000 names checked: the first 64 and an even spread of the rest.\n"
              "IPv6 lookup got no answer for 256 of the names: programs that wait for it may be "
              "slow.");
    EXPECT_EQ(PinTexts(Language::SC).names_checked(check),
              "已检查256个域名 (共10000个): 前64个及其余域名中均匀选取的部分。");

    resolver.answers.back().ipv4 = kFailed;
    PinCheck failed =
        check_applied_pin(system, names, "104.16.0.1", written_result(), resolver.services());
    EXPECT_EQ(PinTexts(Language::EN).warning(failed),
              "The hosts file was written, but not every name is in effect yet:\n\n"
              "n9999.test: not in effect, IPv4 lookup got no answer: the resolver or its DNS "
              "server failed\n\n"
              "IPv6 lookup got no answer for 255 of the names: programs that wait for it may be "
              "slow.\n\n"
              "256 of 10000 names checked: the first 64 and an even spread of the rest.");

    // An entry of few names is checked whole and says nothing of a sample.
    PinCheck small = check_applied_pin(system, {"a.test", "b.test"}, "104.16.0.1", written_result(),
                                       resolver.services());
    EXPECT_EQ(small.names_total, 2u);
    EXPECT_FALSE(small.sampled());
    EXPECT_EQ(PinTexts(Language::EN).names_checked(small), "");
}

TEST(PinCheck, SampleOfNamesKeepsTheLeadingOnesAndSpreadsTheRest) {
    for (std::size_t count : {0u, 1u, 256u, 257u, 10000u}) {
        std::vector<std::string> names = numbered_names(count);
        std::map<std::string, std::size_t> position;
        for (std::size_t index = 0; index < count; ++index) {
            position[names[index]] = index;
        }
        std::vector<std::string> sample = sampled_names(names);
        if (count <= kPinCheckNames) {
            EXPECT_EQ(sample, names) << count;
            continue;
        }
        ASSERT_EQ(sample.size(), kPinCheckNames) << count;
        EXPECT_TRUE(
            std::equal(names.begin(), names.begin() + kPinCheckLeadingNames, sample.begin()))
            << count;
        EXPECT_EQ(sample.back(), names.back()) << count;
        // In order, each once, and evenly apart: the steps differ by one name at most.
        std::size_t shortest = count;
        std::size_t longest = 0;
        for (std::size_t pick = 1; pick < sample.size(); ++pick) {
            std::size_t step = position[sample[pick]] - position[sample[pick - 1]];
            ASSERT_GE(position[sample[pick]], position[sample[pick - 1]] + 1) << count;
            if (pick > kPinCheckLeadingNames) {
                shortest = std::min(shortest, step);
                longest = std::max(longest, step);
            }
        }
        EXPECT_LE(longest - shortest, 1u) << count;
    }
}

// Counts the lookups of a fake running at once; each can be held until released.
struct LookupGauge {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t running = 0;
    std::size_t peak = 0;
    std::size_t started = 0;
    bool released = true;

    FamilyAnswer run(const std::string& name, AddressFamily family,
                     std::chrono::milliseconds takes) {
        {
            std::lock_guard lock(mutex);
            ++started;
            peak = std::max(peak, ++running);
        }
        std::this_thread::sleep_for(takes);
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(30), [this] { return released; });
        --running;
        changed.notify_all();
        return found({(family == AddressFamily::Ipv4 ? "ipv4 of " : "ipv6 of ") + name});
    }
    void release() {
        std::unique_lock lock(mutex);
        released = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(30), [this] { return running == 0; });
    }
};

TEST(ResolveNames, PoolKeepsAtMost64LookupsInFlightAndAnswersInOrder) {
    auto gauge = std::make_shared<LookupGauge>();
    FamilyLookup lookup = [gauge](const std::string& name, AddressFamily family) {
        return gauge->run(name, family, std::chrono::milliseconds(2));
    };
    std::vector<std::string> names = numbered_names(300);
    std::vector<NameAnswers> answers =
        resolve_names_through(lookup, names, std::chrono::milliseconds(20000));
    EXPECT_LE(gauge->peak, kLookupsInFlight);
    EXPECT_GT(gauge->peak, 1u) << "lookups run side by side";
    EXPECT_EQ(gauge->started, 600u);
    ASSERT_EQ(answers.size(), names.size());
    for (std::size_t index = 0; index < names.size(); ++index) {
        EXPECT_EQ(answers[index].name, names[index]);
        EXPECT_EQ(answers[index].ipv4, found({"ipv4 of " + names[index]}));
        EXPECT_EQ(answers[index].ipv6, found({"ipv6 of " + names[index]}));
    }
}

// Lookups that never end: the answers come back at the limit counted from the call, no more
// lookups start than the pool has threads, and a later call while they still hang starts none.
TEST(ResolveNames, HangingLookupsHoldNeitherTheCallerNorMoreThreads) {
    auto gauge = std::make_shared<LookupGauge>();
    gauge->released = false;
    FamilyLookup lookup = [gauge](const std::string& name, AddressFamily family) {
        return gauge->run(name, family, std::chrono::milliseconds(0));
    };
    std::vector<std::string> names = numbered_names(2000);
    for (int call = 0; call < 2; ++call) {
        auto started = std::chrono::steady_clock::now();
        std::vector<NameAnswers> answers =
            resolve_names_through(lookup, names, std::chrono::milliseconds(300));
        auto took = std::chrono::steady_clock::now() - started;
        EXPECT_LT(took, std::chrono::seconds(5)) << "call " << call;
        ASSERT_EQ(answers.size(), names.size());
        EXPECT_EQ(answers.front().ipv4.state, LookupState::Unfinished);
        EXPECT_EQ(answers.back().ipv6.state, LookupState::Unfinished);
    }
    {
        std::lock_guard lock(gauge->mutex);
        EXPECT_LE(gauge->started, kLookupsInFlight);
        EXPECT_GT(gauge->started, 0u);
    }
    gauge->release();
}

// A resolver too slow for every lookup within the limit: the first names get both answers (a
// name is known only with both), not every name its IPv4 answer alone.
TEST(ResolveNames, SlowResolverSettlesTheFirstNamesWhole) {
    auto gauge = std::make_shared<LookupGauge>();
    FamilyLookup lookup = [gauge](const std::string& name, AddressFamily family) {
        return gauge->run(name, family, std::chrono::milliseconds(20));
    };
    std::vector<std::string> names = numbered_names(4000);
    std::vector<NameAnswers> answers =
        resolve_names_through(lookup, names, std::chrono::milliseconds(300));
    ASSERT_EQ(answers.size(), names.size());
    EXPECT_TRUE(answers.front().ipv4.answered());
    EXPECT_TRUE(answers.front().ipv6.answered());
    EXPECT_EQ(answers.back().ipv4.state, LookupState::Unfinished);
    gauge->release();  // the pool's threads end their last lookups before the next test
}

// A lookup that never ends holds no memory the caller owns: it ends later on what its thread
// owns, while the quick names have their answers.
TEST(ResolveNames, LookupThatNeverAnswersIsLeftBehind) {
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> stuck_ended = ended->get_future();
    FamilyLookup lookup = [released, ended](const std::string& name, AddressFamily family) {
        if (name == "stuck.test" && family == AddressFamily::Ipv6) {
            released.wait_for(std::chrono::seconds(30));
            ended->set_value();
            return found({"2001:db8::1"});
        }
        return found({family == AddressFamily::Ipv4 ? "10.0.0.1" : "::1"});
    };
    std::vector<NameAnswers> answers =
        resolve_names_through(lookup, {"quick.test", "stuck.test"}, std::chrono::milliseconds(300));
    bool returned_while_stuck =
        stuck_ended.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    release->set_value();
    EXPECT_TRUE(returned_while_stuck);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].ipv4, found({"10.0.0.1"}));
    EXPECT_EQ(answers[0].ipv6, found({"::1"}));
    EXPECT_EQ(answers[1].ipv4, found({"10.0.0.1"}));
    EXPECT_EQ(answers[1].ipv6.state, LookupState::Unfinished);
    EXPECT_EQ(stuck_ended.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

TEST(ResolveNames, SystemResolverReadsAddressesOfBothFamilies) {
    std::vector<NameAnswers> answers =
        resolve_names({"127.0.0.1", "::1"}, std::chrono::milliseconds(5000));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].ipv4, found({"127.0.0.1"}));
    EXPECT_EQ(answers[0].ipv6, found({})) << "no IPv4-mapped answer";
    EXPECT_EQ(answers[1].ipv6, found({"::1"}));
    EXPECT_EQ(answers[1].ipv4, found({}));
}

TEST(UserProxy, CredentialsAreNeverShown) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"http://proxy.test:3128", "http://proxy.test:3128"},
        {"http://user:secret@proxy.test:3128/", "http://proxy.test:3128/"},
        {"user:secret@proxy.test:8080", "proxy.test:8080"},
        {"http://proxy.test/pac?owner=a@b", "http://proxy.test/pac?owner=a@b"},
        {"socks5://a@b@proxy.test", "socks5://proxy.test"},
    };
    for (const auto& [given, shown] : cases) {
        EXPECT_EQ(proxy_without_credentials(given), shown) << given;
    }
}

#ifndef _WIN32
TEST(UserProxy, FirstSetVariableInEitherCase) {
    const char* names[] = {"https_proxy", "HTTPS_PROXY", "http_proxy",
                           "HTTP_PROXY",  "all_proxy",   "ALL_PROXY"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
    EXPECT_EQ(user_proxy(), std::nullopt);
    setenv("ALL_PROXY", "socks5://all.test:1080", 1);
    EXPECT_EQ(user_proxy(), "ALL_PROXY=socks5://all.test:1080");
    setenv("http_proxy", "http://me:pw@http.test:3128", 1);
    EXPECT_EQ(user_proxy(), "http_proxy=http://http.test:3128");
    setenv("HTTPS_PROXY", "", 1);  // set but empty: no proxy
    EXPECT_EQ(user_proxy(), "http_proxy=http://http.test:3128");
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) {
            setenv(names[i], saved[i]->c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}
#endif

}  // namespace
}  // namespace quorvi
