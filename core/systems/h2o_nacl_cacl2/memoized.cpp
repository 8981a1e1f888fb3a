/*
 * Answers the simple cases directly and sends the power terms through thread_local memos, so
 * threads share no memo and need no lock.
 */
#include "core/systems/h2o_nacl_cacl2/memoized.h"

#include "core/numeric/memo.h"
#include "core/numeric/portable_math.h"
#include "core/systems/h2o_nacl_cacl2/bounds.h"

namespace quenwell {

using numeric::Memo;

double MemoizedXNaCl(double tmHH)
{
    if (tmHH == kEutecticTmHH)
        return 1.0;
    thread_local Memo<double> memo;
    return memo.Get(tmHH, [](double hh) { return ComputeXNaCl(hh); });
}

double MemoizedSalinityOnBranch(Branch branch, double tmIce, double xNaCl)
{
    if (branch != Branch::Ternary)
        return SalinityOnBranch(branch, tmIce, xNaCl);
    // The powers depend on tmIce alone and the square on xNaCl alone, so a row repeating just one
    // of them still reuses that part.
    thread_local Memo<TernaryPowers> powers;
    thread_local Memo<double> squares;
    return TernarySalinityFrom(powers.Get(tmIce, [](double ice) { return TernaryPowersOf(ice); }),
                               xNaCl, squares.Get(xNaCl, [](double x) { return Pow(x, 2); }));
}

}  // namespace quenwell
