// What a new file takes over from the file it replaces: owner, group, mode,
// extended attributes and the access ACL, through the C library's calls alone.
#include "zsavefile_p.h"

#include "zbytearray.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The access ACL, in the attribute the system keeps it in: a 4-byte version (2),
// then 8-byte entries of a 16-bit tag, 16-bit permissions (rwx as 4, 2, 1) and a
// 32-bit user or group id, every number little-endian.
const char accessAclName[] = "system.posix_acl_access";
constexpr zuint32 AclVersion = 2;
constexpr int AclHeaderSize = 4;
constexpr int AclEntrySize = 8;
enum AclTag : zuint16 { AclGroupObject = 0x04, AclMask = 0x10, AclOther = 0x20 };

zuint16 read16(const char *bytes)
{
    return zuint16(uchar(bytes[0]) | uint(uchar(bytes[1])) << 8);
}

bool isAccessAcl(const ZByteArray &acl)
{
    if (acl.size() < AclHeaderSize || (acl.size() - AclHeaderSize) % AclEntrySize != 0)
        return false;
    const char *header = acl.constData();
    return read16(header) == AclVersion && read16(header + 2) == 0;
}

// The permissions of the entry with the tag; -1 when there is none.
int aclPermissions(const ZByteArray &acl, zuint16 tag)
{
    for (int at = AclHeaderSize; at + AclEntrySize <= acl.size(); at += AclEntrySize) {
        if (read16(acl.constData() + at) == tag)
            return read16(acl.constData() + at + 2) & 07;
    }
    return -1;
}

// Takes from the entry with the tag every permission that allowed does not hold.
void limitAclPermissions(ZByteArray *acl, zuint16 tag, int allowed)
{
    for (int at = AclHeaderSize; at + AclEntrySize <= acl->size(); at += AclEntrySize) {
        if (read16(acl->constData() + at) != tag)
            continue;
        char *permissions = acl->data() + at + 2;
        permissions[0] = char(uchar(permissions[0]) & allowed & 07);
    }
}

// A call that answers a size, asked again as long as the system's list or value
// outgrows the room given (it may change between the two calls).
template <typename Call> bool readSized(ZByteArray *into, Call call)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t needed = call(nullptr, 0);
        if (needed < 0)
            return false;
        into->resize(int(needed));
        const ssize_t got = call(into->data(), size_t(needed));
        if (got >= 0) {
            into->resize(int(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

// Whether an attribute of the old file says nothing the new file should say: a
// default ACL belongs to folders; file capabilities grant privileges to the old
// bytes, not to whatever is written in their place, and the integrity records
// (ima, evm) vouch for those bytes alone.
bool isLeftBehind(const char *name)
{
    return strcmp(name, "system.posix_acl_default") == 0 || strcmp(name, "security.capability") == 0
        || strcmp(name, "security.ima") == 0 || strcmp(name, "security.evm") == 0;
}

// The mode with the group's permissions (rwx) in place of its own.
mode_t withGroupPermissions(mode_t mode, int permissions)
{
    return (mode & ~mode_t(S_IRWXG)) | mode_t(permissions << 3);
}

// Sets the old file's access ACL on the new one, the group's entry limited where
// the group could not be kept (the entry was what the file's group was granted,
// and that group is not the one the new file has). False when it is not set.
bool copyAccessAcl(ZByteArray acl, int descriptor, bool groupKept)
{
    if (!isAccessAcl(acl))
        return false;
    const int other = aclPermissions(acl, AclOther);
    if (!groupKept && other >= 0)
        limitAclPermissions(&acl, AclGroupObject, other);
    return ::fsetxattr(descriptor, accessAclName, acl.constData(), size_t(acl.size()), 0) == 0;
}

// Copies the extended attributes the process may set; mode is the one the new
// file has, groupKept whether it has the old file's group too.
void copyExtendedAttributes(const char *from, int descriptor, mode_t mode, bool groupKept)
{
    ZByteArray names;
    if (!readSized(
            &names, [from](char *list, size_t size) { return ::listxattr(from, list, size); }))
        names.clear();
    ZByteArray acl;
    for (int at = 0; at < names.size(); at += int(strlen(names.constData() + at)) + 1) {
        const char *name = names.constData() + at;
        if (!*name || isLeftBehind(name))
            continue;
        ZByteArray value;
        if (!readSized(&value, [from, name](char *bytes, size_t size) {
                return ::getxattr(from, name, bytes, size);
            }))
            continue;
        if (strcmp(name, accessAclName) == 0) {
            acl = value;
            continue;
        }
        // What the process may not set (a trusted. or security. name) stays
        // behind: the new file gets what it may, not what it cannot.
        const int copied
            = ::fsetxattr(descriptor, name, value.constData(), size_t(value.size()), 0);
        static_cast<void>(copied);
    }
    if (!acl.isEmpty() && copyAccessAcl(acl, descriptor, groupKept))
        return;
    // No ACL then, not even one the new file took from its folder's default ACL:
    // the old file had none, or it could not be copied. Without it the mode's
    // group bits, which showed the ACL's mask (what the ACL allowed anyone named
    // in it), would grant the group that: it keeps only its own entry's rights.
    const int removed = ::fremovexattr(descriptor, accessAclName);
    static_cast<void>(removed);
    const int group = aclPermissions(acl, AclGroupObject);
    const int mask = aclPermissions(acl, AclMask);
    const mode_t without = group < 0
        ? mode
        : withGroupPermissions(mode, int((mode & S_IRWXG) >> 3) & group & (mask < 0 ? 07 : mask));
    const int changed = ::fchmod(descriptor, without);
    static_cast<void>(changed);
}

} // namespace

bool zTakeReplacedAttributes(const char *replacedPath, int descriptor, const struct stat &replaced)
{
    bool groupKept = true;
    struct stat made;
    if (::fstat(descriptor, &made) == 0
        && (made.st_uid != replaced.st_uid || made.st_gid != replaced.st_gid)
        && ::fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0
        && made.st_gid != replaced.st_gid) {
        // Refused too, the file stays in the process's group.
        groupKept = ::fchown(descriptor, uid_t(-1), replaced.st_gid) == 0;
    }
    mode_t mode = replaced.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX);
    // The members of the group the file now has were not all of the old one's:
    // they get no more than everybody had.
    if (!groupKept)
        mode = withGroupPermissions(mode, int((mode & S_IRWXG) >> 3) & int(mode & S_IRWXO));
    if (::fchmod(descriptor, mode) != 0)
        return false;
    const int saved = errno;
    copyExtendedAttributes(replacedPath, descriptor, mode, groupKept);
    errno = saved;
    return true;
}
