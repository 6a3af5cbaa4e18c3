/*
 * Settles where a conversion writes when its output file may already exist. ResolveOutputPath
 * applies the always, cancel and new-name policies at once; under any other policy it asks the
 * prompt again and again while the path exists. Overwrite handles each overwrite decision so that
 * the source itself is never replaced.
 */
#include "OutputResolver.h"

#include "ConverterPaths.h"

namespace {

// An overwrite may replace any file but the source itself.
int Overwrite(CString& path, const CString& source, int decision)
{
    if (IsSameFile(path, source)) {
        CString folder, title, extension;
        SplitOutputPath(path, folder, title, extension);
        // When the output is the source file, the overwrite goes to a free new name in the same
        // folder, and the decision stays the same.
        path = MakeUniqueFilePath(folder, title, extension);
    }
    return decision;
}

} // namespace

int ResolveOutputPath(CString& path, int policy, const CString& source, IFileExistsPrompt& prompt,
                      const CStopFlag* stop)
{
    if (policy == OVERWRITE_ALWAYS)
        return Overwrite(path, source, OVERWRITE_ALWAYS);
    if (policy == OVERWRITE_CANCEL)
        return PathExists(path) ? OVERWRITE_CANCEL : 0;

    CString folder, title, extension;
    SplitOutputPath(path, folder, title, extension);
    if (policy == OVERWRITE_NEW_NAME) {
        path = MakeUniqueFilePath(folder, title, extension);
        return OVERWRITE_NEW_NAME;
    }

    while (PathExists(path)) {
        if (IsStopRequested(stop))
            return EXISTS_CANCEL;
        CString newTitle;
        const int answer = prompt.Ask(folder, title, extension, newTitle);
        switch (answer) {
        case EXISTS_NEW_NAME:
        case OVERWRITE_NEW_NAME:
            if (IsAcceptableNewTitle(newTitle)) {
                title = newTitle;
                path = JoinOutputPath(folder, title, extension);
                // A new title that is not accepted leaves the path and the policy as they were, so
                // the loop asks again.
                policy = answer;
            }
            break;
        case EXISTS_OVERWRITE:
        case OVERWRITE_ALWAYS:
            return Overwrite(path, source, answer);
        case EXISTS_CANCEL:
        case OVERWRITE_CANCEL:
            return answer;
        default:
            // A failed prompt answers -1 and cancels; any other unknown positive answer leads to
            // asking again.
            if (answer <= 0)
                return EXISTS_CANCEL;
            break;
        }
    }
    return policy;
}
