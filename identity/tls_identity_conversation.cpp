/*
 * Runs the port-443 identity test as a Conversation. Each callback feeds the current TlsSession
 * and returns the next step: Send, Reconnect or Finished. The first completed handshake alone
 * decides trust and expiry, and later handshakes only add covered names. covered_ and asked_ track
 * each name. current_, set by next_handshake before a Reconnect, picks the name the next opened()
 * asks for. finish writes the verdict into result_.
 */
#include "identity/tls_identity_conversation.h"

#include <algorithm>
#include <utility>

#include "identity/certificate_name.h"

namespace quorvi {

// covered_ and asked_ are sized from names_ after the move; this works because names_ is declared
// before them and members initialize in declaration order.
TlsIdentityConversation::TlsIdentityConversation(std::vector<std::string> names,
                                                 std::size_t max_handshakes,
                                                 TlsSessionStart start_session)
    : names_(std::move(names)),
      max_handshakes_(max_handshakes),
      start_session_(std::move(start_session)),
      covered_(names_.size(), false),
      asked_(names_.size(), false) {
    // The total count: names_served, names_not_served and names_not_checked add up to it once
    // finish_with_names runs.
    result_.names = names_.size();
}

ConversationStep TlsIdentityConversation::opened() {
    // The name is marked asked as the handshake starts, so a failed handshake leaves it not served
    // rather than not checked.
    asked_[current_] = true;
    ++handshakes_;
    session_ = start_session_(names_[current_]);
    // The first advance has no bytes; it yields the client's opening handshake bytes as the Send
    // payload.
    return advance({});
}

ConversationStep TlsIdentityConversation::received(std::string_view bytes) {
    return advance(bytes);
}

ConversationStep TlsIdentityConversation::advance(std::string_view bytes) {
    TlsSession::Progress progress = session_->advance(bytes);
    // Outgoing bytes are taken before the switch, so the last bytes of a completed handshake
    // travel with the Reconnect or Finished step.
    std::string outgoing = session_->take_outgoing();
    switch (progress) {
        case TlsSession::Progress::Continue:
            return {ConversationStep::Next::Send, std::move(outgoing)};
        case TlsSession::Progress::Done:
            return handshake_done(std::move(outgoing));
        case TlsSession::Progress::Failed:
            break;
    }
    return handshake_failed(session_->failure());
}

// A connection that ends mid-handshake counts as a failed handshake, with `how` as its failure
// text.
ConversationStep TlsIdentityConversation::ended(std::string_view how) {
    return handshake_failed(std::string(how));
}

ConversationStep TlsIdentityConversation::handshake_done(std::string outgoing) {
    const PeerCertificate& certificate = session_->certificate();
    if (!first_certificate_) {
        first_certificate_ = certificate;
        result_.certificate_names = certificate.names;
        // The chain of the name users ask for first decides whether the address is trusted at
        // all; the names are only worth matching against a trusted one.
        if (certificate.chain == ChainStatus::Untrusted) {
            // An untrusted or expired first chain ends the test at once; no names are counted, so
            // all name counts stay zero.
            return finish(IdentityVerdict::Untrusted, {}, std::move(outgoing));
        }
        if (certificate.chain == ChainStatus::Expired) {
            return finish(IdentityVerdict::Expired, {}, std::move(outgoing));
        }
    }
    // Only a trusted certificate covers names, and it may cover names not yet asked for. For
    // example, with names a, b and c, if a's certificate also lists c, only b gets a handshake of
    // its own.
    if (certificate.chain == ChainStatus::Trusted) {
        for (std::size_t name = 0; name < names_.size(); ++name) {
            if (!covered_[name] && certificate_covers(certificate.names, names_[name])) {
                covered_[name] = true;
            }
        }
    }
    return next_handshake(std::move(outgoing));
}

ConversationStep TlsIdentityConversation::handshake_failed(std::string how) {
    if (!first_certificate_) {
        // A failure before any certificate means the address does not complete TLS at all: NoTls,
        // carrying the session's failure text.
        return finish(IdentityVerdict::NoTls, std::move(how), {});
    }
    // A later handshake that fails leaves its name not served.
    return next_handshake({});
}

ConversationStep TlsIdentityConversation::next_handshake(std::string outgoing) {
    // The old session is dropped here; opened() starts the next one once the driver has
    // reconnected.
    session_.reset();
    for (std::size_t name = 0; name < names_.size(); ++name) {
        if (!covered_[name] && !asked_[name]) {
            // For example, with max 2 and names a, b, c, where nothing covers b or c: a and b have
            // been asked, so c is reached with the limit met and is left not checked.
            if (handshakes_ >= max_handshakes_) {
                break;
            }
            current_ = name;
            return {ConversationStep::Next::Reconnect, std::move(outgoing)};
        }
    }
    return finish_with_names(std::move(outgoing));
}

void TlsIdentityConversation::timed_out(std::chrono::milliseconds bound) {
    session_.reset();
    if (!first_certificate_) {
        // The Finished step is dropped, since timed_out returns nothing; only result_ is filled.
        finish(IdentityVerdict::NoAnswer,
               "no TLS handshake within " + std::to_string(bound.count()) + " ms", {});
        return;
    }
    // The handshake under way never ended: its name is left with those never asked for.
    if (!covered_[current_]) {
        asked_[current_] = false;
    }
    finish_with_names({});
}

ConversationStep TlsIdentityConversation::finish_with_names(std::string outgoing) {
    result_.names_served =
        static_cast<std::size_t>(std::count(covered_.begin(), covered_.end(), true));
    for (std::size_t name = 0; name < names_.size(); ++name) {
        if (covered_[name]) {
            continue;
        }
        if (asked_[name]) {
            result_.names_not_served.push_back(names_[name]);
        } else {
            ++result_.names_not_checked;
        }
    }
    IdentityVerdict verdict = result_.names_served == names_.size() ? IdentityVerdict::Serves
                              : result_.names_served == 0           ? IdentityVerdict::WrongName
                                                                    : IdentityVerdict::Partial;
    return finish(verdict, {}, std::move(outgoing));
}

ConversationStep TlsIdentityConversation::finish(IdentityVerdict verdict, std::string detail,
                                                 std::string outgoing) {
    session_.reset();
    result_.verdict = verdict;
    result_.detail = std::move(detail);
    return {ConversationStep::Next::Finished, std::move(outgoing)};
}

}  // namespace quorvi
