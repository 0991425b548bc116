#pragma once

#include "platform/Credentials.h"
#include "shell/core/SessionErrors.h"

#include <memory>

namespace zz {

class Database;
class Dataset;

// The database login of a user for a company's databases, from the user's UTILPASSWORD
// row. No row, or one without a database user: FatalSessionError(kMsgAcessoEmpresa).
DbCredentials readCompanyCredentials(Database &general, const QString &util, int empNro);

// The session start's datasets, not yet open: this computer's session row (parameter
// XCompStr), the companies in number order, and the payroll database's users (writable).
std::unique_ptr<Dataset> sessionRowDataset(Database &general);
std::unique_ptr<Dataset> companiesDataset(Database &general);
std::unique_ptr<Dataset> usersDataset(Database &payroll);

} // namespace zz
