#pragma once

// "Salvar Dados" and "Importar Dados" of "Editar Dados": the grids and the option tabs into
// a configuration file and back.

namespace toolkr {

class Session;
class TfmPrgLote;

// Plugs both buttons into the window, with their hints.
void installConfigFileActions(TfmPrgLote& window, Session& session);

// The save dialog, then the window's contents written atomically; a field the file cannot
// hold is named and nothing is written.
void SaveConfigFile(TfmPrgLote& window, Session& session);
// The open dialog, the file read and checked whole, then "Limpar Telas" and the tabs filled.
// A file that cannot be read leaves the window unchanged.
void ImportConfigFile(TfmPrgLote& window, Session& session);

}  // namespace toolkr
