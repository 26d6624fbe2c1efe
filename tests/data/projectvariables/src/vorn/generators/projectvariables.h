// A header of names with one fault of each kind the check refuses.
namespace Var {

// Project sets; all read.
constexpr const char *TARGET = "TARGET";
// The dots become underscores.
constexpr const char *TARGET_x_y = "TARGET_x.y";
// The leading underscore is dropped.
constexpr const char *PRO_FILE_ = "_PRO_FILE_";
// Misspelt.
constexpr const char *DESTDIR = "DESTDIRS";
// Named twice.
constexpr const char *TARGET_AGAIN = "TARGET";
constexpr const char *UNEXPLAINED = "UNEXPLAINED";

namespace Member {

// A member.
constexpr const char *path = ".path";
// Its name keeps the text's dot.
constexpr const char *dot_files = ".files";

} // namespace Member

} // namespace Var
