// The TLS client on Windows: Schannel, driven as bytes in and bytes out, with the certificate
// checked by this program (manual validation) so that the chain's verdict and the names are its
// own to report.
#define SCHANNEL_USE_BLACKLISTS
#define SECURITY_WIN32
#include <windows.h>
// After windows.h, which they need; subauth.h before schannel.h, whose newer credentials use
// its UNICODE_STRING.
#include <subauth.h>

#include <schannel.h>
#include <security.h>

#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include "identity/peer_certificate_win32.h"
#include "identity/tls_server_opening.h"
#include "identity/tls_session.h"
#include "support/wide_text.h"

namespace quorvi {

namespace {

constexpr ULONG kContextRequest = ISC_REQ_STREAM | ISC_REQ_CONFIDENTIALITY |
                                  ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_SEQUENCE_DETECT |
                                  ISC_REQ_REPLAY_DETECT | ISC_REQ_EXTENDED_ERROR;
// No client certificate is ever offered, and Schannel does not judge the server's.
constexpr DWORD kCredentialFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
// What a browser accepts today: TLS 1.2 and 1.3.
constexpr DWORD kOlderProtocols =
    SP_PROT_SSL2_CLIENT | SP_PROT_SSL3_CLIENT | SP_PROT_TLS1_0_CLIENT | SP_PROT_TLS1_1_CLIENT;

std::string status_text(SECURITY_STATUS status) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "0x%08lX", static_cast<unsigned long>(status));
    return text.data();
}

// One client credential for every session of the process; Schannel lets any thread use it.
class ClientCredential {
  public:
    ClientCredential() {
        // Newer systems take the protocols to leave out (and offer TLS 1.3 only this way);
        // older ones and Wine know only the list of protocols to use, some without TLS 1.3.
        SECURITY_STATUS status = acquire_with_parameters();
        if (status != SEC_E_OK) {
            status = acquire_with_protocols(SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT);
        }
        if (status != SEC_E_OK) {
            status = acquire_with_protocols(SP_PROT_TLS1_2_CLIENT);
        }
        status_ = status;
    }
    ~ClientCredential() {
        if (status_ == SEC_E_OK) {
            FreeCredentialsHandle(&handle_);
        }
    }
    ClientCredential(const ClientCredential&) = delete;
    ClientCredential& operator=(const ClientCredential&) = delete;

    bool usable() const { return status_ == SEC_E_OK; }
    SECURITY_STATUS status() const { return status_; }
    CredHandle* handle() { return &handle_; }

  private:
    SECURITY_STATUS acquire_with_parameters() {
        TLS_PARAMETERS parameters{};
        parameters.grbitDisabledProtocols = kOlderProtocols;
        SCH_CREDENTIALS credentials{};
        credentials.dwVersion = SCH_CREDENTIALS_VERSION;
        credentials.dwFlags = kCredentialFlags;
        credentials.cTlsParameters = 1;
        credentials.pTlsParameters = &parameters;
        return acquire(&credentials);
    }

    SECURITY_STATUS acquire_with_protocols(DWORD protocols) {
        SCHANNEL_CRED credentials{};
        credentials.dwVersion = SCHANNEL_CRED_VERSION;
        credentials.grbitEnabledProtocols = protocols;
        credentials.dwFlags = kCredentialFlags;
        return acquire(&credentials);
    }

    SECURITY_STATUS acquire(void* credentials) {
        TimeStamp expiry{};
        return AcquireCredentialsHandleW(nullptr, const_cast<wchar_t*>(UNISP_NAME_W),
                                         SECPKG_CRED_OUTBOUND, nullptr, credentials, nullptr,
                                         nullptr, &handle_, &expiry);
    }

    CredHandle handle_{};
    SECURITY_STATUS status_ = SEC_E_INTERNAL_ERROR;
};

ClientCredential& client_credential() {
    static ClientCredential credential;
    return credential;
}

// A security context, deleted on every way out once Schannel made one.
class SecurityContext {
  public:
    SecurityContext() = default;
    ~SecurityContext() {
        if (made_) {
            DeleteSecurityContext(&handle_);
        }
    }
    SecurityContext(const SecurityContext&) = delete;
    SecurityContext& operator=(const SecurityContext&) = delete;

    bool made() const { return made_; }
    CtxtHandle* handle() { return &handle_; }
    void mark_made() { made_ = true; }

  private:
    CtxtHandle handle_{};
    bool made_ = false;
};

// A token Schannel allocated, freed on every way out.
class ContextBuffer {
  public:
    ContextBuffer() { buffer_.BufferType = SECBUFFER_TOKEN; }
    ~ContextBuffer() {
        if (buffer_.pvBuffer != nullptr) {
            FreeContextBuffer(buffer_.pvBuffer);
        }
    }
    ContextBuffer(const ContextBuffer&) = delete;
    ContextBuffer& operator=(const ContextBuffer&) = delete;

    SecBuffer* get() { return &buffer_; }
    std::string_view bytes() const {
        return {static_cast<const char*>(buffer_.pvBuffer), buffer_.cbBuffer};
    }

  private:
    SecBuffer buffer_{};
};

struct CertificateRelease {
    void operator()(PCCERT_CONTEXT certificate) const { CertFreeCertificateContext(certificate); }
};

class SchannelSession final : public TlsSession {
  public:
    explicit SchannelSession(const std::string& server_name)
        : server_name_(wide_from_utf8(server_name)) {}

    Progress advance(std::string_view received) override {
        if (ended_) {
            return *ended_;
        }
        ClientCredential& credential = client_credential();
        if (!credential.usable()) {
            return fail("TLS unavailable (" + status_text(credential.status()) + ")");
        }
        if (!context_.made()) {
            return initialize(credential, nullptr);
        }
        incoming_.append(received);
        if (!opening_read_) {
            const ServerOpening opening = read_server_opening(incoming_);
            switch (opening.kind) {
                case ServerOpening::Kind::Incomplete:
                    return Progress::Continue;
                case ServerOpening::Kind::NotTls:
                    return fail("not TLS");
                case ServerOpening::Kind::Alert:
                    return fail("TLS alert " + std::to_string(opening.alert));
                case ServerOpening::Kind::Handshake:
                    opening_read_ = true;
                    break;
            }
        }
        // One call per whole record set Schannel finds; what it leaves over goes in again.
        Progress progress = Progress::Continue;
        while (!incoming_.empty() && progress == Progress::Continue) {
            const std::size_t before = incoming_.size();
            progress = initialize(credential, &incoming_);
            if (progress == Progress::Continue && incoming_.size() == before) {
                break;  // waiting for the rest of a record
            }
        }
        return progress;
    }

    std::string take_outgoing() override { return std::exchange(outgoing_, {}); }
    const PeerCertificate& certificate() const override { return certificate_; }
    const std::string& failure() const override { return failure_; }

  private:
    // One InitializeSecurityContextW call over `input` (none for the opening one). Consumes what
    // Schannel read of `input`, keeps what it asks to send.
    Progress initialize(ClientCredential& credential, std::string* input) {
        std::array<SecBuffer, 2> in{};
        in[0].BufferType = SECBUFFER_TOKEN;
        in[1].BufferType = SECBUFFER_EMPTY;
        SecBufferDesc in_description{SECBUFFER_VERSION, static_cast<ULONG>(in.size()), in.data()};
        if (input != nullptr) {
            in[0].pvBuffer = input->data();
            in[0].cbBuffer = static_cast<ULONG>(input->size());
        }
        ContextBuffer out;
        SecBufferDesc out_description{SECBUFFER_VERSION, 1, out.get()};
        ULONG granted = 0;
        const SECURITY_STATUS status = InitializeSecurityContextW(
            credential.handle(), context_.made() ? context_.handle() : nullptr, server_name_.data(),
            request_, 0, 0, input != nullptr ? &in_description : nullptr, 0, context_.handle(),
            &out_description, &granted, nullptr);
        if (status == SEC_E_INCOMPLETE_MESSAGE) {
            return Progress::Continue;
        }
        if (status == SEC_I_INCOMPLETE_CREDENTIALS &&
            (request_ & ISC_REQ_USE_SUPPLIED_CREDS) == 0) {
            // The server asks for a client certificate: go on without one, as a browser would.
            request_ |= ISC_REQ_USE_SUPPLIED_CREDS;
            return initialize(credential, input);
        }
        if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED) {
            return fail("TLS handshake failed (" + status_text(status) + ")");
        }
        context_.mark_made();
        outgoing_.append(out.bytes());
        if (input != nullptr) {
            const bool extra = in[1].BufferType == SECBUFFER_EXTRA && in[1].cbBuffer > 0;
            input->erase(0, extra ? input->size() - in[1].cbBuffer : input->size());
        }
        return status == SEC_E_OK ? finish() : Progress::Continue;
    }

    Progress finish() {
        PCCERT_CONTEXT presented = nullptr;
        if (QueryContextAttributesW(context_.handle(), SECPKG_ATTR_REMOTE_CERT_CONTEXT,
                                    &presented) != SEC_E_OK ||
            presented == nullptr) {
            return fail("no server certificate");
        }
        const std::unique_ptr<const CERT_CONTEXT, CertificateRelease> leaf(presented);
        certificate_ = read_peer_certificate(leaf.get());
        ended_ = Progress::Done;
        return Progress::Done;
    }

    Progress fail(std::string failure) {
        failure_ = std::move(failure);
        ended_ = Progress::Failed;
        return Progress::Failed;
    }

    std::wstring server_name_;
    ULONG request_ = kContextRequest;
    SecurityContext context_;
    std::string incoming_;
    std::string outgoing_;
    bool opening_read_ = false;
    std::optional<Progress> ended_;
    PeerCertificate certificate_;
    std::string failure_;
};

}  // namespace

std::unique_ptr<TlsSession> start_tls_session(const std::string& server_name) {
    return std::make_unique<SchannelSession>(server_name);
}

}  // namespace quorvi
