#include <windows.h>

#include <algorithm>

#include "hosts/machine_names.h"
#include "support/text.h"
#include "support/wide_text.h"

namespace quorvi {

namespace {

std::string computer_name(COMPUTER_NAME_FORMAT format) {
    DWORD size = 0;
    GetComputerNameExW(format, nullptr, &size);
    if (size == 0) {
        return {};
    }
    std::wstring name(size, L'\0');
    if (!GetComputerNameExW(format, name.data(), &size)) {
        return {};
    }
    name.resize(size);
    return ascii_lower(utf8_from_wide(name));
}

MachineNames find_machine_names() {
    MachineNames machine;
    // The NetBIOS name, the DNS host name and the fully qualified DNS name: all known to the
    // system without asking a resolver.
    for (COMPUTER_NAME_FORMAT format :
         {ComputerNameNetBIOS, ComputerNameDnsHostname, ComputerNameDnsFullyQualified}) {
        std::string name = computer_name(format);
        if (!name.empty() &&
            std::find(machine.names.begin(), machine.names.end(), name) == machine.names.end()) {
            machine.names.push_back(std::move(name));
        }
    }
    return machine;
}

}  // namespace

const MachineNames& this_machine_names() {
    static const MachineNames machine = find_machine_names();
    return machine;
}

}  // namespace quorvi
