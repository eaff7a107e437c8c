/*
** cardinex-report mailing-labels: the labels of every client (the
** default) or every professional (--professionals), laid out with the
** office's stored label options, as the program prints them.
*/
#include "tools/cardinex-report/report_tool.h"

#include "reports/mailing_labels.h"

#include <cstring>

int ToolMailingLabels(HDC hic, int argc, char** argv, TOOLPAGES* pPages)
{
    static const char* const apszValued[] = {nullptr};
    TOOLOPTIONS o;
    ToolOptionsBegin(&o, argc, argv, apszValued);
    SHORT nKind = LABELS_CLIENTS;
    const char* pszValue;
    while (const char* pszOption = ToolNextOption(&o, &pszValue)) {
        if (std::strcmp(pszOption, "--professionals") == 0)
            nKind = LABELS_PROFESSIONALS;
        else if (std::strcmp(pszOption, "--clients") == 0)
            nKind = LABELS_CLIENTS;
        else
            return ToolUnknownOption("mailing-labels", pszOption);
    }
    LABELOPTIONS options;
    if (!ReadLabelOptions(&options))
        return ToolError(TOOL_FAILED, "the office has no label options (set them in the mailing labels dialog)");
    /* The tool prints every label, whatever was selected in the program. */
    options.bFlags = static_cast<BYTE>((options.bFlags & ~LABEL_INCLUSION) | LABEL_ALL);
    if (!LayoutMailingLabels(hic, nKind, &options, &pPages->hPages, &pPages->nPages))
        return ToolError(TOOL_FAILED, "the mailing labels could not be laid out");
    return TOOL_OK;
}
