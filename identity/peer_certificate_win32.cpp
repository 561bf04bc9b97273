#include "identity/peer_certificate_win32.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/wide_text.h"

namespace quorvi {

namespace {

struct ChainRelease {
    void operator()(PCCERT_CHAIN_CONTEXT chain) const { CertFreeCertificateChain(chain); }
};
using UniqueChain = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainRelease>;

struct LocalRelease {
    void operator()(void* memory) const { LocalFree(memory); }
};

// The errors that only say a certificate is outside its dates.
constexpr DWORD kTimeErrors = CERT_TRUST_IS_NOT_TIME_VALID | CERT_TRUST_CTL_IS_NOT_TIME_VALID;

ChainStatus verify_chain(PCCERT_CONTEXT leaf) {
    // A certificate for a server: its chain must allow server authentication.
    LPSTR server_usage[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
    CERT_CHAIN_PARA chain_para{};
    chain_para.cbSize = sizeof(chain_para);
    chain_para.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
    chain_para.RequestedUsage.Usage.cUsageIdentifier = 1;
    chain_para.RequestedUsage.Usage.rgpszUsageIdentifier = server_usage;
    // Many handshakes share one thread: a chain is built from what is on this machine and what
    // the server sent, never by fetching a missing certificate over the network.
    PCCERT_CHAIN_CONTEXT built = nullptr;
    if (!CertGetCertificateChain(nullptr, leaf, nullptr, leaf->hCertStore, &chain_para,
                                 CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL, nullptr, &built)) {
        return ChainStatus::Untrusted;
    }
    const UniqueChain chain(built);

    // No server name: the identity test matches every name of the entry itself.
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl_para{};
    ssl_para.cbSize = sizeof(ssl_para);
    ssl_para.dwAuthType = AUTHTYPE_SERVER;
    CERT_CHAIN_POLICY_PARA policy_para{};
    policy_para.cbSize = sizeof(policy_para);
    policy_para.pvExtraPolicyPara = &ssl_para;
    CERT_CHAIN_POLICY_STATUS policy_status{};
    policy_status.cbSize = sizeof(policy_status);
    if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.get(), &policy_para,
                                          &policy_status)) {
        return ChainStatus::Untrusted;
    }
    // The chain's own errors count too: Wine's policy passes a chain that stops short of a root.
    // Nested dates are not asked of a chain any more.
    const DWORD errors = chain->TrustStatus.dwErrorStatus & ~CERT_TRUST_IS_NOT_TIME_NESTED;
    if (policy_status.dwError == 0 && errors == 0) {
        return ChainStatus::Trusted;
    }
    // Expired only when the dates are all that is wrong: an expired certificate that no trusted
    // root vouches for is untrusted first, whichever error the policy names.
    if ((errors & CERT_TRUST_IS_NOT_TIME_VALID) != 0 && (errors & ~kTimeErrors) == 0) {
        return ChainStatus::Expired;
    }
    return ChainStatus::Untrusted;
}

std::string lower_case_utf8(const wchar_t* wide) {
    std::string text = utf8_from_wide(wide);
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

std::vector<std::string> alternative_dns_names(PCCERT_CONTEXT leaf) {
    const CERT_INFO& info = *leaf->pCertInfo;
    PCERT_EXTENSION extension =
        CertFindExtension(szOID_SUBJECT_ALT_NAME2, info.cExtension, info.rgExtension);
    if (extension == nullptr) {
        return {};
    }
    CERT_ALT_NAME_INFO* decoded = nullptr;
    DWORD size = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, szOID_SUBJECT_ALT_NAME2, extension->Value.pbData,
                             extension->Value.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr, &decoded,
                             &size)) {
        return {};
    }
    const std::unique_ptr<CERT_ALT_NAME_INFO, LocalRelease> owned(decoded);
    std::vector<std::string> names;
    for (DWORD i = 0; i < decoded->cAltEntry; ++i) {
        const CERT_ALT_NAME_ENTRY& entry = decoded->rgAltEntry[i];
        if (entry.dwAltNameChoice == CERT_ALT_NAME_DNS_NAME && entry.pwszDNSName != nullptr) {
            names.push_back(lower_case_utf8(entry.pwszDNSName));
        }
    }
    return names;
}

std::vector<std::string> common_name(PCCERT_CONTEXT leaf) {
    void* common_name_oid = const_cast<char*>(szOID_COMMON_NAME);
    const DWORD length =
        CertGetNameStringW(leaf, CERT_NAME_ATTR_TYPE, 0, common_name_oid, nullptr, 0);
    // The length counts the terminating null: 1 is an empty name or none.
    if (length <= 1) {
        return {};
    }
    std::wstring name(length, L'\0');
    CertGetNameStringW(leaf, CERT_NAME_ATTR_TYPE, 0, common_name_oid, name.data(), length);
    name.resize(length - 1);
    return {lower_case_utf8(name.c_str())};
}

}  // namespace

PeerCertificate read_peer_certificate(PCCERT_CONTEXT leaf) {
    PeerCertificate certificate;
    certificate.chain = verify_chain(leaf);
    certificate.names = alternative_dns_names(leaf);
    if (certificate.names.empty()) {
        certificate.names = common_name(leaf);
    }
    return certificate;
}

}  // namespace quorvi
