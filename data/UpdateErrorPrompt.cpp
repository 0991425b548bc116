/*
 * Keeps one process-wide handler that datasets reach through a lambda, so they may be hooked up
 * before it is installed.
 */
#include "data/UpdateErrorPrompt.h"

namespace zz {

namespace {
UpdateErrorHandler g_prompt;
} // namespace

void setUpdateErrorPrompt(UpdateErrorHandler prompt) { g_prompt = std::move(prompt); }

void useUpdateErrorDialog(Dataset &dataset)
{
    dataset.setUpdateErrorHandler(
        [](Dataset &ds, const DbError &e, UpdateKind k) { return g_prompt ? g_prompt(ds, e, k) : UpdateAction::Fail; });
}

} // namespace zz
