#pragma once

namespace zz {

// Registers the shell's own commands: the calendar forms (CAL000, CAL001), "Empresa e
// Data" (AEmpresaeData1), the news document (EInformaosltimasalteraes1), the password
// button (BotPassord), the update button (BotBusca) and the web-page link (Label7).
void registerShellCommands();

} // namespace zz
