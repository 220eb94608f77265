/*
 * Tells whether a name starts with one of five fixed model names; a longer name with a suffix
 * matches too.
 */
#include "config/OndaraPlatform.h"

bool BeginsWithOndaraModelName(const std::string& name)
{
    static const char* const kModels[] = {"KT Ondara 460", "KT Ondara 410", "KT Ondara 430",
                                          "KT Ondara 470", "KT Ondara 210"};
    for (const char* model : kModels) {
        if (name.rfind(model, 0) == 0) {
            return true;
        }
    }
    return false;
}
