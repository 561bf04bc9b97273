// The OpenSSL client against an OpenSSL server in the same process, their bytes carried by the
// test: certificates made here from a test CA, verified against a store of that CA alone.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "identity/openssl_client_posix.h"
#include "temp_dir.h"

namespace quorvi {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

// Seconds in a day; CertificateSpec validity bounds are offsets in seconds from now, so -kDay
// means since yesterday.
constexpr long kDay = 24 * 60 * 60;

Key make_key() {
    return Key(EVP_EC_gen("P-256"), EVP_PKEY_free);
}

// Builds one extension from OpenSSL config text and appends it; X509_add_ext keeps its own copy,
// so the built one is freed here. ASSERT_NE returns only from this helper, so the caller still
// signs a certificate that lacks the extension.
void add_extension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    ASSERT_NE(extension, nullptr) << value;
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// What make_certificate varies: the subject common name, the DNS names for subjectAltName, the
// validity window and whether the certificate may sign others.
struct CertificateSpec {
    std::string common_name;
    std::vector<std::string> dns_names;  // none: no subjectAltName at all
    long valid_from = -kDay;             // seconds from now
    long valid_until = 30 * kDay;
    bool authority = false;
};

// A certificate for `key`, signed by `issuer_key` (the key itself when `issuer` is none).
Certificate make_certificate(const CertificateSpec& spec, EVP_PKEY* key, X509* issuer,
                             EVP_PKEY* issuer_key) {
    Certificate certificate(X509_new(), X509_free);
    // Counts across every certificate made in the process, so no two share a serial number.
    static long serial = 1;
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial++);
    // Both bounds are offsets from the current time, so negative values give past dates, as the
    // expired cases use.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), spec.valid_from);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), spec.valid_until);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(spec.common_name.c_str()), -1,
                               -1, 0);
    // With no issuer the certificate signs itself and names itself as issuer, which makes it
    // self-signed.
    X509* signer = issuer ? issuer : certificate.get();
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
    // A CA gets critical CA:TRUE and keyCertSign so chains through it verify; a leaf gets CA:FALSE
    // and serverAuth.
    if (spec.authority) {
        add_extension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_extension(certificate.get(), signer, NID_basic_constraints, "CA:FALSE");
        add_extension(certificate.get(), signer, NID_ext_key_usage, "serverAuth");
    }
    // Names join into one value such as DNS:a.example,DNS:*.B.Example; with none, no
    // subjectAltName is written and the common name is all a client can read.
    if (!spec.dns_names.empty()) {
        std::string names;
        for (const std::string& dns_name : spec.dns_names) {
            names += (names.empty() ? "DNS:" : ",DNS:") + dns_name;
        }
        add_extension(certificate.get(), signer, NID_subject_alt_name, names);
    }
    // Signing comes last because the signature covers every field and extension set above.
    X509_sign(certificate.get(), issuer_key, EVP_sha256());
    return certificate;
}

// Writes the certificate as PEM to a memory BIO and copies the text into a string; the copy must
// come before BIO_free releases the buffer that data points into.
std::string pem_of(X509* certificate) {
    BIO* memory = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(memory, certificate);
    char* data = nullptr;
    long size = BIO_get_mem_data(memory, &data);
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(memory);
    return pem;
}

// A test CA, written where a client's store can read it.
class TestAuthority {
  public:
    // A self-signed CA, valid from a day ago for a year, with its PEM in ca.pem in its own
    // temporary directory. Members are built in declaration order, so directory_ exists before
    // file_ uses its path, and key_ exists before certificate_ is signed with it.
    TestAuthority()
        : key_(make_key()),
          certificate_(make_certificate({"Quorvi Test CA", {}, -kDay, 365 * kDay, true}, key_.get(),
                                        nullptr, key_.get())),
          file_((directory_.path() / "ca.pem").string()) {
        std::FILE* out = std::fopen(file_.c_str(), "w");
        std::string pem = pem_of(certificate_.get());
        std::fwrite(pem.data(), 1, pem.size(), out);
        std::fclose(out);
    }

    X509* certificate() const { return certificate_.get(); }
    EVP_PKEY* key() const { return key_.get(); }
    const std::string& file() const { return file_; }

  private:
    TempDir directory_;
    Key key_;
    Certificate certificate_;
    std::string file_;
};

// What a server presents: its leaf, its key and the certificates between the leaf and the root.
struct Presented {
    Certificate leaf{nullptr, X509_free};
    Key key{nullptr, EVP_PKEY_free};
    // Borrowed pointers: whatever owns these certificates must outlive the Presented, as
    // intermediate does in the first test.
    std::vector<X509*> chain;
};

// Where the client got to, which is Continue if 20 rounds pass without an end, and the SNI name
// the server received, empty when none was sent.
struct Handshake {
    TlsSession::Progress end = TlsSession::Progress::Continue;
    std::string server_name;  // what the server was asked for
};

// Carries the bytes between `client` and an in-memory server until the client is done or failed.
Handshake shake_hands(TlsSession& client, const Presented& presented, int server_max_version = 0) {
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_server_method()),
                                                              SSL_CTX_free);
    if (presented.leaf) {
        SSL_CTX_use_certificate(context.get(), presented.leaf.get());
        SSL_CTX_use_PrivateKey(context.get(), presented.key.get());
        for (X509* intermediate : presented.chain) {
            SSL_CTX_add1_chain_cert(context.get(), intermediate);
        }
    }
    // A nonzero cap makes an old server: security level 0 lets OpenSSL use versions below TLS 1.2,
    // the minimum drops to TLS 1.0, and the given version becomes the maximum.
    if (server_max_version) {
        SSL_CTX_set_security_level(context.get(), 0);
        SSL_CTX_set_min_proto_version(context.get(), TLS1_VERSION);
        SSL_CTX_set_max_proto_version(context.get(), server_max_version);
    }
    std::unique_ptr<SSL, decltype(&SSL_free)> server(SSL_new(context.get()), SSL_free);
    BIO* incoming = BIO_new(BIO_s_mem());
    BIO* outgoing = BIO_new(BIO_s_mem());
    // The server owns both memory BIOs from here and frees them with itself; client bytes are
    // written into incoming, and server bytes are read from outgoing.
    SSL_set_bio(server.get(), incoming, outgoing);
    SSL_set_accept_state(server.get());

    Handshake handshake;
    std::string from_server;
    // Each round hands the client what the server last wrote, and nothing in the first round, so
    // the client writes its opening. Twenty rounds bound a handshake that never ends.
    for (int round = 0; round < 20; ++round) {
        handshake.end = client.advance(from_server);
        // Outgoing bytes are taken even once the client has ended, which drains its buffer, but
        // they are then not written to the server.
        std::string to_server = client.take_outgoing();
        if (handshake.end != TlsSession::Progress::Continue) {
            break;
        }
        BIO_write(incoming, to_server.data(), static_cast<int>(to_server.size()));
        // The result is ignored: whatever the server produced, alerts included, is read from
        // outgoing and reaches the client in the next round.
        SSL_do_handshake(server.get());
        from_server.clear();
        std::array<char, 4096> buffer;
        int count = 0;
        while ((count = BIO_read(outgoing, buffer.data(), buffer.size())) > 0) {
            from_server.append(buffer.data(), static_cast<std::size_t>(count));
        }
    }
    // Read after the loop, so it reflects the SNI from the client's hello, or is empty if none was
    // sent.
    const char* asked = SSL_get_servername(server.get(), TLSEXT_NAMETYPE_host_name);
    handshake.server_name = asked ? asked : "";
    return handshake;
}

// A fresh key with a leaf signed by authority and no chain, so the authority's certificate is the
// root the client must trust.
Presented issued_by(const TestAuthority& authority, const CertificateSpec& spec) {
    Presented presented;
    presented.key = make_key();
    presented.leaf =
        make_certificate(spec, presented.key.get(), authority.certificate(), authority.key());
    return presented;
}

Presented self_signed(const CertificateSpec& spec) {
    Presented presented;
    presented.key = make_key();
    presented.leaf = make_certificate(spec, presented.key.get(), nullptr, presented.key.get());
    return presented;
}

TEST(OpenSslSession, TellsTrustedFromUntrustedAndExpiredAndReadsTheNames) {
    TestAuthority authority;
    TestAuthority stranger;
    OpenSslClient client(authority.file());

    // An intermediate past its date makes the whole chain expired.
    Key intermediate_key = make_key();
    // Valid from 60 days ago until yesterday, and marked as a CA so it can sign the leaf below.
    Certificate intermediate =
        make_certificate({"Old Intermediate", {}, -60 * kDay, -kDay, true}, intermediate_key.get(),
                         authority.certificate(), authority.key());
    Presented through_expired;
    through_expired.key = make_key();
    through_expired.leaf = make_certificate({"a.example", {"a.example"}}, through_expired.key.get(),
                                            intermediate.get(), intermediate_key.get());
    // Sent alongside the leaf so the client can build the path to the root; the pointer stays
    // owned by intermediate.
    through_expired.chain = {intermediate.get()};

    struct SessionCase {
        const char* what;
        Presented presented;
        ChainStatus chain;
        std::vector<std::string> names;
    };
    // Expected names come lower-cased, as *.B.Example and the Only.Example common name show.
    SessionCase cases[] = {
        {"issued by the CA",
         issued_by(authority, {"a.example", {"a.example", "*.B.Example"}}),
         ChainStatus::Trusted,
         {"a.example", "*.b.example"}},
        {"no alternative names: the common name",
         issued_by(authority, {"Only.Example", {}}),
         ChainStatus::Trusted,
         {"only.example"}},
        {"self-signed",
         self_signed({"a.example", {"a.example"}}),
         ChainStatus::Untrusted,
         {"a.example"}},
        {"issued by another CA",
         issued_by(stranger, {"a.example", {"a.example"}}),
         ChainStatus::Untrusted,
         {"a.example"}},
        {"expired",
         issued_by(authority, {"a.example", {"a.example"}, -60 * kDay, -kDay}),
         ChainStatus::Expired,
         {"a.example"}},
        {"not yet valid",
         issued_by(authority, {"a.example", {"a.example"}, kDay, 60 * kDay}),
         ChainStatus::Expired,
         {"a.example"}},
        {"through an expired intermediate",
         std::move(through_expired),
         ChainStatus::Expired,
         {"a.example"}},
        // Untrusted before expired: no date makes a self-made certificate trustworthy.
        {"self-signed and expired",
         self_signed({"a.example", {"a.example"}, -60 * kDay, -kDay}),
         ChainStatus::Untrusted,
         {"a.example"}},
    };
    for (const SessionCase& test : cases) {
        SCOPED_TRACE(test.what);
        std::unique_ptr<TlsSession> session = client.start("a.example");
        Handshake handshake = shake_hands(*session, test.presented);
        // ASSERT stops the test at the first case that does not finish and prints the session's
        // reason.
        ASSERT_EQ(handshake.end, TlsSession::Progress::Done) << session->failure();
        EXPECT_EQ(handshake.server_name, "a.example");
        EXPECT_EQ(session->certificate().chain, test.chain);
        EXPECT_EQ(session->certificate().names, test.names);
    }
}

TEST(OpenSslSession, SaysHowAHandshakeFailed) {
    TestAuthority authority;
    OpenSslClient client(authority.file());
    Presented presented = issued_by(authority, {"a.example", {"a.example"}});

    // A server that only speaks TLS 1.1 ends the handshake with a protocol version alert.
    std::unique_ptr<TlsSession> old_server = client.start("a.example");
    // shake_hands uses TLS1_1_VERSION as the server's maximum, and the failure text carries the
    // alert number.
    EXPECT_EQ(shake_hands(*old_server, presented, TLS1_1_VERSION).end,
              TlsSession::Progress::Failed);
    EXPECT_EQ(old_server->failure(), "TLS alert 70");

    struct Answer {
        std::string bytes;
        TlsSession::Progress progress;
    };
    // These bytes are given to the client as a server's first reply, with no server at all.
    const Answer answers[] = {
        {"HTTP/1.1 400 Bad Request\r\n\r\n", TlsSession::Progress::Failed},
        {"SSH-2.0-OpenSSH_9.2\r\n", TlsSession::Progress::Failed},
        {std::string("\x16\x02", 2), TlsSession::Progress::Failed},
        // The start of a record: more is needed to tell.
        {std::string("\x16", 1), TlsSession::Progress::Continue},
        {std::string("\x16\x03\x03", 3), TlsSession::Progress::Continue},
    };
    for (const Answer& answer : answers) {
        std::unique_ptr<TlsSession> session = client.start("a.example");
        // An empty first advance makes the client produce its opening bytes, which must exist
        // before any reply is read.
        ASSERT_EQ(session->advance({}), TlsSession::Progress::Continue);
        EXPECT_FALSE(session->take_outgoing().empty());
        EXPECT_EQ(session->advance(answer.bytes), answer.progress) << answer.bytes;
        if (answer.progress == TlsSession::Progress::Failed) {
            EXPECT_EQ(session->failure(), "not TLS") << answer.bytes;
        }
    }
}

TEST(OpenSslSession, TheSystemClientReadsTheStoreThatSslCertFileNames) {
    // The system client reads its store once per process: a fresh one, started for this alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestAuthority authority;
    Presented presented = issued_by(authority, {"a.example", {"a.example"}});
    // Runs only in the death-test child: it points SSL_CERT_FILE at store, makes a system session,
    // and exits with the chain status as its code, or with 100 when the handshake did not finish.
    auto chain_with = [&](const char* store) {
        setenv("SSL_CERT_FILE", store, 1);
        std::unique_ptr<TlsSession> session = start_tls_session("a.example");
        bool done = shake_hands(*session, presented).end == TlsSession::Progress::Done;
        std::exit(done ? static_cast<int>(session->certificate().chain) : 100);
    };
    // The threadsafe style re-runs the test binary for each child, so the store is loaded fresh
    // under the variable just set.
    EXPECT_EXIT(chain_with(authority.file().c_str()),
                ::testing::ExitedWithCode(static_cast<int>(ChainStatus::Trusted)), "");
    // A store path that does not exist gives no root to trust, so the same chain comes out
    // Untrusted.
    EXPECT_EXIT(chain_with("/nonexistent/ca.pem"),
                ::testing::ExitedWithCode(static_cast<int>(ChainStatus::Untrusted)), "");
}

}  // namespace
}  // namespace quorvi
#endif
