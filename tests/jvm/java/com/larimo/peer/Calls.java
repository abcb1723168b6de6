package com.larimo.peer;

import java.util.ArrayList;
import java.util.List;

/** Every call the core made into the host classes, as "method(argument, ...)", in order. */
public final class Calls {
    private static final List<String> calls = new ArrayList<>();

    private Calls() {}

    public static synchronized void record(String method, Object... arguments) {
        StringBuilder call = new StringBuilder(method).append('(');
        for (int index = 0; index < arguments.length; ++index) {
            if (index > 0) {
                call.append(", ");
            }
            call.append(arguments[index] == null ? "<null>" : arguments[index].toString());
        }
        calls.add(call.append(')').toString());
    }

    /** The calls so far, one per line; the record starts empty again. */
    public static synchronized String take() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }
}
