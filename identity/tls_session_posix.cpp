// The TLS client on OpenSSL, over memory buffers: the identity test's driver carries the bytes.
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>

#include "identity/openssl_client_posix.h"
#include "identity/tls_server_opening.h"

namespace quorvi {

namespace {

// Lowers ASCII letters only and does not depend on the locale; bytes outside A-Z pass unchanged.
std::string lower_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

// Copies by length rather than up to a NUL byte, so a name with an embedded NUL keeps it and
// matches nothing.
std::string text_of(const ASN1_STRING* string) {
    return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(string)),
                       static_cast<std::size_t>(ASN1_STRING_length(string)));
}

// The subjectAltName DNS names, or the subject's common name when there are none.
std::vector<std::string> dns_names(X509* certificate) {
    std::vector<std::string> names;
    // X509_get_ext_d2i returns a decoded copy this function owns and frees below; it is null when
    // the certificate has no subjectAltName.
    auto* alternative = static_cast<GENERAL_NAMES*>(
        X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
    if (alternative) {
        for (int index = 0; index < sk_GENERAL_NAME_num(alternative); ++index) {
            const GENERAL_NAME* name = sk_GENERAL_NAME_value(alternative, index);
            // Only DNS entries count; IP address and email entries are skipped.
            if (name->type == GEN_DNS) {
                names.push_back(lower_case(text_of(name->d.dNSName)));
            }
        }
        GENERAL_NAMES_free(alternative);
    }
    // The common name is read only when no DNS entry was found, which includes a subjectAltName
    // holding only IP addresses.
    if (!names.empty()) {
        return names;
    }
    X509_NAME* subject = X509_get_subject_name(certificate);
    // Searching from -1 finds the first common name; any later ones are ignored.
    int position = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (position >= 0) {
        names.push_back(
            lower_case(text_of(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, position)))));
    }
    return names;
}

class OpenSslSession final : public TlsSession {
  public:
    OpenSslSession(SSL_CTX* context, const std::string& server_name) {
        // A null context leaves ssl_ null, and every advance then returns Failed with "no TLS
        // client".
        ssl_ = context ? SSL_new(context) : nullptr;
        if (!ssl_) {
            failure_ = "no TLS client";
            return;
        }
        BIO* incoming = BIO_new(BIO_s_mem());
        outgoing_ = BIO_new(BIO_s_mem());
        // SSL_set_bio gives both memory BIOs to ssl_, so SSL_free in the destructor frees them.
        SSL_set_bio(ssl_, incoming, outgoing_);
        incoming_ = incoming;
        // The app data pointer lets the static callbacks reach this session from the SSL they are
        // handed.
        SSL_set_app_data(ssl_, this);
        SSL_set_info_callback(ssl_, note_alert);
        SSL_set_tlsext_host_name(ssl_, server_name.c_str());
        SSL_set_connect_state(ssl_);
    }
    ~OpenSslSession() override { SSL_free(ssl_); }
    OpenSslSession(const OpenSslSession&) = delete;
    OpenSslSession& operator=(const OpenSslSession&) = delete;

    Progress advance(std::string_view received) override {
        if (!ssl_ || !failure_.empty()) {
            return Progress::Failed;
        }
        // Each chunk is also kept in opening_ until the header is judged. A first chunk starting
        // "HT", for example, fails at once as not TLS.
        if (!opening_told_) {
            opening_.append(received);
            ServerOpening opening = read_server_opening(opening_);
            if (opening.kind == ServerOpening::Kind::NotTls) {
                failure_ = "not TLS";
                return Progress::Failed;
            }
            // After a Handshake or Alert header, opening_ stops growing. An alert is left to
            // OpenSSL, whose info callback records its code.
            opening_told_ = opening.kind != ServerOpening::Kind::Incomplete;
        }
        if (!received.empty()) {
            BIO_write(incoming_, received.data(), static_cast<int>(received.size()));
        }
        // Clearing the error queue first makes ERR_peek_last_error below report this handshake
        // step only.
        ERR_clear_error();
        int outcome = SSL_do_handshake(ssl_);
        if (outcome == 1) {
            read_certificate();
            return Progress::Done;
        }
        int error = SSL_get_error(ssl_, outcome);
        // OpenSSL needs more bytes from the server: the caller sends take_outgoing() and feeds the
        // answer.
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            return Progress::Continue;
        }
        // An alert the server sent takes precedence over OpenSSL's own reason; a server alert 40,
        // for example, gives "TLS alert 40".
        if (alert_ >= 0) {
            failure_ = "TLS alert " + std::to_string(alert_);
        } else {
            const char* reason = ERR_reason_error_string(ERR_peek_last_error());
            failure_ =
                std::string("TLS handshake failed") + (reason ? ": " : "") + (reason ? reason : "");
        }
        ERR_clear_error();
        return Progress::Failed;
    }

    std::string take_outgoing() override {
        std::string bytes;
        std::array<char, 4096> buffer;
        int count = 0;
        // Drains everything pending in 4096-byte reads; BIO_read returns 0 or less once the buffer
        // is empty, which ends the loop.
        while (ssl_ && (count = BIO_read(outgoing_, buffer.data(), buffer.size())) > 0) {
            bytes.append(buffer.data(), static_cast<std::size_t>(count));
        }
        return bytes;
    }

    const PeerCertificate& certificate() const override { return certificate_; }
    const std::string& failure() const override { return failure_; }

    // Every problem the chain's verification meets, not only the last: an expired certificate
    // that is also self-signed is untrusted before it is expired.
    static int note_verification(int verified, X509_STORE_CTX* store) {
        if (!verified) {
            auto* ssl = static_cast<SSL*>(
                X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
            auto* session = static_cast<OpenSslSession*>(SSL_get_app_data(ssl));
            int error = X509_STORE_CTX_get_error(store);
            // For an expired self-signed certificate, both flags get set, and read_certificate
            // tests untrusted_ first, so the result is Untrusted.
            if (error == X509_V_ERR_CERT_HAS_EXPIRED || error == X509_V_ERR_CERT_NOT_YET_VALID) {
                session->expired_ = true;
            } else {
                session->untrusted_ = true;
            }
        }
        // The handshake goes on whatever the chain: the identity test judges it afterwards.
        return 1;
    }

  private:
    static void note_alert(const SSL* ssl, int where, int value) {
        if (where & SSL_CB_READ_ALERT) {
            // In an alert callback the low byte of value is the alert's description and the high
            // byte its level; only the description is kept.
            static_cast<OpenSslSession*>(SSL_get_app_data(ssl))->alert_ = value & 0xff;
        }
    }

    void read_certificate() {
        // The flags the callback set come first; the stored verify result catches any failure that
        // left neither flag set.
        certificate_.chain = untrusted_                                 ? ChainStatus::Untrusted
                             : expired_                                 ? ChainStatus::Expired
                             : SSL_get_verify_result(ssl_) == X509_V_OK ? ChainStatus::Trusted
                                                                        : ChainStatus::Untrusted;
        X509* peer = SSL_get0_peer_certificate(ssl_);
        if (peer) {
            certificate_.names = dns_names(peer);
        } else {
            // With no peer certificate the chain reads Untrusted and the names stay empty.
            certificate_.chain = ChainStatus::Untrusted;
        }
    }

    SSL* ssl_ = nullptr;
    BIO* incoming_ = nullptr;  // owned by ssl_
    BIO* outgoing_ = nullptr;  // owned by ssl_
    // The server's first bytes, until they tell whether it speaks TLS at all.
    std::string opening_;
    bool opening_told_ = false;
    // -1 while no alert has been read; alert codes are 0 to 255.
    int alert_ = -1;
    bool untrusted_ = false;
    bool expired_ = false;
    PeerCertificate certificate_;
    std::string failure_;
};

}  // namespace

OpenSslClient::OpenSslClient(const std::optional<std::string>& ca_file)
    : context_(SSL_CTX_new(TLS_client_method())) {
    if (!context_) {
        return;
    }
    // TLS 1.2 is the lowest version offered.
    SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
    // A given CA file replaces the system store for this client.
    bool store_read = ca_file
                          ? SSL_CTX_load_verify_locations(context_, ca_file->c_str(), nullptr) == 1
                          : SSL_CTX_set_default_verify_paths(context_) == 1;
    if (!store_read) {
        // Without a store every chain reads untrusted, which is what it then is.
        ERR_clear_error();
    }
    // SSL_VERIFY_PEER makes verification run; the callback always returns 1, so it records
    // problems without ending the handshake.
    SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, OpenSslSession::note_verification);
}

OpenSslClient::~OpenSslClient() {
    SSL_CTX_free(context_);
}

std::unique_ptr<TlsSession> OpenSslClient::start(const std::string& server_name) const {
    return std::make_unique<OpenSslSession>(context_, server_name);
}

std::unique_ptr<TlsSession> start_tls_session(const std::string& server_name) {
    // One context, built on the first call and shared by every later session.
    static const OpenSslClient system_client;
    return system_client.start(server_name);
}

}  // namespace quorvi
