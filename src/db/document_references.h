#pragma once
// The party and godown a document form names, checked before a save writes anything: either
// may have been deleted while the form stood open, and the write would then stop halfway on a
// bare foreign-key failure. The refusal names what is gone and what to do.
#include <string>
#include <string_view>

#include "db/parties.h"
#include "db/sqlite.h"
#include "models/ids.h"

namespace qv {

// "The customer Acme Traders no longer exists. Choose another customer." (or supplier; without
// a name when `name` is blank).
[[nodiscard]] std::string party_gone_text(PartyKind kind, std::string_view name);
// "The customer Acme Traders no longer exists. Choose another customer." (or supplier) when
// `id` names no row of the kind's table; `name` is the name the form holds. No id passes.
[[nodiscard]] Result<void> check_party_exists(Db& db, PartyKind kind, const OptionalId& id, std::string_view name);
// The same refusal also when `id` is absent: for the steps after which a document counts for
// its party (a conversion, a recurring run), where a deleted party left the copied name
// without an id, and no later debt may belong to nobody.
[[nodiscard]] Result<void> check_party_named(Db& db, PartyKind kind, const OptionalId& id, std::string_view name);
// "The chosen godown no longer exists. Choose another godown." when a warehouse id above 0
// names no warehouse; 0 or less (the default is taken at save) passes.
[[nodiscard]] Result<void> check_godown_exists(Db& db, Id warehouse_id);

}  // namespace qv
