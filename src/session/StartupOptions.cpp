#include "session/StartupOptions.h"

namespace toolkr {

StartupOptions parseStartupOptions(const QStringList& arguments) {
    StartupOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("-FP")) {
            options.fp = true;
        } else if (argument == QLatin1String("-PMFD")) {
            options.pmfd = true;
        } else if (argument == QLatin1String("-VED")) {
            options.ved = true;
        } else if (argument == QLatin1String("-CNPJ0")) {
            options.cnpj0 = true;
        } else if (argument == QLatin1String("-VI")) {
            options.vi = true;
        } else if (argument == QLatin1String("-HP")) {
            options.hp = true;
        } else if (argument == QLatin1String("--simulate") && hasValue) {
            options.simulateModel = arguments[++i];
        } else if (argument == QLatin1String("--map") && hasValue) {
            options.portMappings << arguments[++i];
        } else if (argument == QLatin1String("--trace") && hasValue) {
            options.traceFile = arguments[++i];
        }
    }
    return options;
}

}  // namespace toolkr
