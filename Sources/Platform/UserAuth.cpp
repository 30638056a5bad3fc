/*
 * Picks the verification the application uses and checks an account's password through PAM. An
 * atomic pointer holds the installed verification; while it is null, callers get a fallback that
 * answers no, and a scoped installer swaps the pointer and restores it. The password check looks
 * up the name of the process's effective user and lends it and the password to a PAM conversation
 * callback, which copies them into the replies PAM asks for. Each failure along the way, from a
 * missing library to an unknown user, comes out as a plain no.
 */
#include "UserAuth.h"

#include "SystemLibrary.h"

#include <QFile>

#include <security/pam_appl.h>

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// PAM is opened with the first password checked.
struct PamFunctions {
    SystemLibrary library{QUILLORY_PAM_LIBRARY};
    SYSTEM_FUNCTION(pam_start_confdir);
    SYSTEM_FUNCTION(pam_authenticate);
    SYSTEM_FUNCTION(pam_end);
};

// Without a dialog of its own, the machine cannot ask for anything.
class NoDialogUserAuth final : public UserAuth {
public:
    bool canEvaluate() const override { return false; }
    QCoro::Task<bool> evaluate(QString) override { co_return false; }
};

// Not owned: whatever is installed must outlive its time here. Null selects the machine's own.
std::atomic<UserAuth *> installedUserAuth{nullptr};

// Borrowed pointers into verify's arguments and locals, valid only until it returns.
struct Answers {
    const QByteArray *password;
    const char *user;
};

// Also takes a half-filled array, since entries without an answer are null. The copies are
// overwritten before they are freed, so no password stays behind in the heap.
void wipeReplies(pam_response *replies, int count)
{
    for (int i = 0; i < count; ++i) {
        if (char *reply = replies[i].resp) {
            explicit_bzero(reply, std::strlen(reply));
            std::free(reply);
        }
    }
    std::free(replies);
}

// PAM frees the replies with free(), so they are made with calloc and strdup.
int converse(int count, const pam_message **messages, pam_response **out, void *data)
{
    *out = nullptr;
    if (count <= 0 || count > PAM_MAX_NUM_MSG)
        return PAM_CONV_ERR;
    // Zeroed, so a message that is skipped keeps a null reply and wipeReplies can run at any point
    // of the loop.
    auto *replies = static_cast<pam_response *>(std::calloc(count, sizeof(pam_response)));
    if (!replies)
        return PAM_BUF_ERR;
    const auto *answers = static_cast<const Answers *>(data);
    for (int i = 0; i < count; ++i) {
        const char *answer = nullptr;
        switch (messages[i]->msg_style) {
        case PAM_PROMPT_ECHO_OFF:
            answer = answers->password->constData();
            break;
        case PAM_PROMPT_ECHO_ON:
            answer = answers->user;
            break;
        case PAM_ERROR_MSG:
        case PAM_TEXT_INFO:
            // The answer is yes or no; the modules' own words are not shown.
            continue;
        default:
            wipeReplies(replies, count);
            return PAM_CONV_ERR;
        }
        replies[i].resp = strdup(answer);
        if (!replies[i].resp) {
            wipeReplies(replies, count);
            return PAM_BUF_ERR;
        }
    }
    *out = replies;
    return PAM_SUCCESS;
}

// The account this process runs as; never a name from outside.
std::optional<QByteArray> ownUser()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    // The buffer doubles while the entry does not fit: from 16384 bytes, six doublings reach
    // 1048576, where the loop gives up and `found` is still null.
    while (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_name || !*found->pw_name)
        return std::nullopt;
    // A copy, because pw_name points into the buffer that goes away on return.
    return QByteArray(found->pw_name);
}

} // namespace

UserAuth &UserAuth::current()
{
    static NoDialogUserAuth machine;
    UserAuth *auth = installedUserAuth.load();
    return auth ? *auth : machine;
}

void UserAuth::install(UserAuth *auth)
{
    installedUserAuth.store(auth);
}

// The previous pointer is read before the new one is stored; nested scopes must therefore end in
// reverse order.
ScopedUserAuth::ScopedUserAuth(UserAuth &auth) : previous(installedUserAuth.load())
{
    UserAuth::install(&auth);
}

ScopedUserAuth::~ScopedUserAuth()
{
    UserAuth::install(previous);
}

bool ScriptedUserAuth::canEvaluate() const
{
    return available;
}

QCoro::Task<bool> ScriptedUserAuth::evaluate(QString reason)
{
    if (!available)
        co_return false;
    reasons.append(reason);
    // The emptiness test comes first because takeFirst needs an element; with answers {true,
    // false}, a third call gives no.
    co_return !answers.isEmpty() && answers.takeFirst();
}

bool PamCheck::verify(const QByteArray &password, const QString &service, const QString &confdir)
{
    // PAM hands the password on as a C string: a NUL inside would check only its start.
    if (password.contains('\0'))
        return false;
    const auto *functions = systemFunctions<PamFunctions>("password check");
    const std::optional<QByteArray> user = ownUser();
    if (!functions || !user)
        return false;
    Answers answers{&password, user->constData()};
    const pam_conv conversation{converse, &answers};
    const QByteArray serviceName = service.toUtf8();
    const QByteArray folder = QFile::encodeName(confdir);
    pam_handle_t *handle = nullptr;
    int status = functions->pam_start_confdir(serviceName.constData(), user->constData(), &conversation,
                                              confdir.isEmpty() ? nullptr : folder.constData(), &handle);
    if (status != PAM_SUCCESS) {
        if (handle)
            functions->pam_end(handle, status);
        return false;
    }
    // An account without a password proves nothing.
    status = functions->pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    // The handle is released whatever the outcome, and the verdict stays that of pam_authenticate.
    functions->pam_end(handle, status);
    return status == PAM_SUCCESS;
}
