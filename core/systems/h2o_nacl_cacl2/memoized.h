// The composition equations as the row path calls them: each wraps the pure
// function of composition.h in a per-thread memo (core/numeric/memo.h), so a
// table's repeated temperatures cost a look-up. Same bits as the pure
// functions, always; this is the one place of the composition's state.
#pragma once

#include "core/systems/h2o_nacl_cacl2/composition.h"

namespace quenwell {

/// ComputeXNaCl(tmHH), memoized per thread.
double MemoizedXNaCl(double tmHH);

/// SalinityOnBranch(branch, tmIce, xNaCl), with the ternary branch's powers
/// and XNaCl's square memoized per thread.
double MemoizedSalinityOnBranch(Branch branch, double tmIce, double xNaCl);

}  // namespace quenwell
