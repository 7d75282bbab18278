#pragma once
// The failure check shared by the stores that keep a header and lines without stock
// (purchase orders, quotations, delivery challans).
#include <string>
#include <vector>

#include "document_fixture.h"

namespace qv::test {

class HeaderStoreTest : public DocumentTest {
 protected:
  // Forces a failure at each statement of a new save and of an update of `stored` (already
  // saved), and expects every one to leave the header and line tables, the counter and the
  // caller's record (id, number, line ids) as they were.
  template <class Doc, class Save, class Number>
  void expect_failed_saves_change_nothing(const std::string& header, const std::string& lines, const Doc& stored,
                                          const Doc& fresh, Save save, Number number) {
    struct Case {
      std::string what;
      bool update;
      std::string event;
      std::string when;
    };
    const Case cases[] = {
        {"new document's second line", false, "INSERT ON " + lines, "NEW.description = 'second'"},
        {"new document's header", false, "INSERT ON " + header, "1"},
        {"counter", false, "UPDATE ON business", "1"},
        {"update's second line", true, "INSERT ON " + lines, "NEW.description = 'second'"},
        {"update's delete of the old lines", true, "DELETE ON " + lines, "1"},
        {"update's header", true, "UPDATE ON " + header, "1"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const auto before = snapshot(header, lines);
      Doc doc = c.update ? stored : fresh;
      doc.items = {line(goods, 1, 10, "first"), line(goods, 2, 10, "second")};
      const Doc original = doc;
      abort_on(c.event, c.when);
      auto r = save(db, doc);
      stop_aborting();
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), "forced failure");
      EXPECT_EQ(snapshot(header, lines), before);
      EXPECT_EQ(doc.id, original.id);
      EXPECT_EQ(number(doc), number(original));
      EXPECT_EQ(line_ids(doc.items), line_ids(original.items));
    }
  }
};

}  // namespace qv::test
