#include "db/attachments.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "db/database.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 6> kLogoExtensions = {"png", "jpg", "jpeg", "gif", "bmp", "webp"};
constexpr std::array<std::string_view, 2> kAttachmentKinds = {"invoice", "purchase"};
// Enough free names for any burst of same-named files within one second.
constexpr int kNameAttempts = 10000;

std::string logo_extension(const fs::path& chosen) {
  std::string ext = chosen.extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  if (ext.empty() || !is_valid_utf8(ext)) return "png";
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

bool is_file_or_link(const fs::path& p) {
  std::error_code ec;
  auto st = fs::symlink_status(p, ec);
  return !ec && (fs::is_regular_file(st) || fs::is_symlink(st));
}

// Removes the earlier logos; what cannot be listed or removed is left without a message.
void remove_other_logos(const fs::path& dir, const fs::path& keep) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return;
  for (auto end = fs::directory_iterator(); it != end; it.increment(ec)) {
    if (ec) return;
    const fs::path& p = it->path();
    if (p.filename() == keep.filename() || !p.filename().string().starts_with("logo.")) continue;
    if (!is_file_or_link(p)) continue;
    std::error_code rm;
    fs::remove(p, rm);
  }
}

// The longest file name the common file systems take, in bytes.
constexpr std::size_t kMaxNameBytes = 255;

// The k-th name tried for the stored copy: the file's own name in portable form, then
// stem_HHMMSS.ext, then stem_HHMMSS_2.ext, stem_HHMMSS_3.ext, ...; the stem is shortened so
// that the name with its suffix still fits.
std::string candidate_name(const std::string& name, const std::string& time, int k) {
  std::string suffix = k == 0 ? "" : "_" + time + (k > 1 ? "_" + std::to_string(k) : "");
  std::string fitted = portable_file_name(name, "attachment.bin", kMaxNameBytes - suffix.size());
  if (suffix.empty()) return fitted;
  fs::path p(fitted);
  std::string ext = p.extension().string();
  return fitted.substr(0, fitted.size() - ext.size()) + suffix + ext;
}

}  // namespace

Result<std::string> store_logo(Db& /*db: the logo is named by the profile, which save_profile writes*/,
                               const fs::path& chosen, const SaveLogoPath& save_profile) {
  std::string ext = logo_extension(chosen);
  if (std::find(kLogoExtensions.begin(), kLogoExtensions.end(), ext) == kLogoExtensions.end())
    return fail("Please choose a PNG or JPEG image.");
  QV_TRY(dir, data_dir());

  // The old logo stays untouched under its own name until the row names the new one, so a
  // refused save or a crash in between never leaves the row naming a missing or changed file.
  fs::path target;
  for (int k = 1;; ++k) {
    if (k == kNameAttempts) return fail("Could not copy logo: " + std::make_error_code(std::errc::file_exists).message());
    target = dir / (k == 1 ? "logo." + ext : "logo." + std::to_string(k) + "." + ext);
    const std::error_code copied = copy_file_exclusive(chosen, target);
    if (!copied) break;
    if (copied != std::errc::file_exists) return fail("Could not copy logo: " + copied.message());
  }
  if (auto saved = save_profile(target.string()); !saved) {
    std::error_code ec;
    fs::remove(target, ec);
    return fail(saved.error());
  }
  remove_other_logos(dir, target);
  return target.string();
}

Result<Attachment> add_attachment(Db& db, std::string_view doc_kind, int64_t doc_id, const fs::path& chosen) {
  if (doc_id <= 0) return fail("Save the document first, then attach files.");
  if (std::find(kAttachmentKinds.begin(), kAttachmentKinds.end(), doc_kind) == kAttachmentKinds.end())
    return fail("Files can be attached only to invoices and purchase bills.");
  std::error_code ec;
  if (!fs::is_regular_file(chosen, ec)) return fail("Selected path is not a file.");

  std::string name = safe_base_name(chosen.filename().string(), "attachment.bin");
  QV_TRY(dir, data_dir());
  fs::path folder = dir / "attachments" / std::string(doc_kind) / std::to_string(doc_id);
  QV_CHECK(create_folders(folder));

  LocalDateTime now = now_local();
  std::string time = format_date_time(now, "%H%M%S");
  fs::path target;
  std::string stored_name;
  for (int k = 0;; ++k) {
    if (k == kNameAttempts) return fail(std::make_error_code(std::errc::file_exists).message());
    stored_name = candidate_name(name, time, k);
    target = folder / stored_name;
    auto copied = copy_file_exclusive(chosen, target);
    if (!copied) break;
    if (copied != std::errc::file_exists) return fail(copied.message());
  }

  Attachment a;
  a.doc_kind = std::string(doc_kind);
  a.doc_id = doc_id;
  a.file_name = name;  // what the user chose; only the stored copy is renamed
  a.file_path = target.string();
  auto inserted = db.execute(
      "INSERT INTO document_attachments (doc_kind, doc_id, file_name, file_path) VALUES (?1,?2,?3,?4)", a.doc_kind,
      a.doc_id, a.file_name, a.file_path);
  if (!inserted) {
    fs::remove(target, ec);
    return fail(inserted.error());
  }
  a.id = db.last_insert_rowid();
  return a;
}

Result<std::vector<Attachment>> list_attachments(Db& db, std::string_view doc_kind, int64_t doc_id) {
  QV_TRY(st, db.prepare("SELECT id, doc_kind, doc_id, file_name, file_path FROM document_attachments "
                        "WHERE doc_kind = ?1 AND doc_id = ?2 ORDER BY id",
                        doc_kind, doc_id));
  std::vector<Attachment> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    Attachment a;
    a.id = r.i64();
    a.doc_kind = r.text();
    a.doc_id = r.i64();
    a.file_name = r.text();
    a.file_path = r.text();
    if (auto e = r.error()) return fail(*e);
    out.push_back(std::move(a));
    return {};
  }));
  return out;
}

Result<void> delete_attachment(Db& db, int64_t id) {
  QV_TRY(row, db.query_row("SELECT file_path FROM document_attachments WHERE id = ?1", id));
  // A row from an older or edited file may hold anything here; such a row is still deleted.
  RowReader r(row);
  std::string stored = r.text_or("");
  row = Stmt();
  QV_CHECK(db.execute("DELETE FROM document_attachments WHERE id = ?1", id));
  remove_unnamed_attachment_files(db, {stored});
  return {};
}

Result<std::vector<std::string>> delete_attachment_rows(Db& db, std::string_view doc_kind, int64_t doc_id) {
  QV_TRY(st, db.prepare("SELECT COALESCE(file_path,'') FROM document_attachments WHERE doc_kind = ?1 AND doc_id = ?2",
                        doc_kind, doc_id));
  std::vector<std::string> paths;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    std::string path = r.text_or("");
    if (!path.empty()) paths.push_back(std::move(path));
    return {};
  }));
  QV_CHECK(db.execute("DELETE FROM document_attachments WHERE doc_kind = ?1 AND doc_id = ?2", doc_kind, doc_id));
  return paths;
}

void remove_unnamed_attachment_files(Db& db, const std::vector<std::string>& paths) {
  if (paths.empty() || db.in_transaction()) return;
  auto dir = data_dir();
  if (!dir) return;
  const fs::path folder = *dir / "attachments";
  for (const std::string& path : paths) {
    const fs::path stored(path);
    if (!is_inside_folder(stored, folder) || !is_file_or_link(stored)) continue;
    // Another row naming the same copy (an edited or merged book) keeps it.
    auto named = db.query_int("SELECT EXISTS(SELECT 1 FROM document_attachments WHERE file_path = ?1)", path);
    if (!named || *named != 0) continue;
    std::error_code ec;
    fs::remove(stored, ec);
  }
}

}  // namespace qv
