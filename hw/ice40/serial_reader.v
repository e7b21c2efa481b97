// For testbenches: reads the bytes that a serial transmit line carries,
// each in a frame of a start bit, eight data bits from bit 0 and a stop
// bit, BIT_CLOCKS clocks a bit (417 at 115200 baud and 48 MHz). The
// testbench instantiates it and calls look once a clock with the line's
// value; a low line starts a frame, and each bit after the start bit is
// read in its middle. It writes nothing itself, so that each testbench
// writes the byte in turn with the rest of its lines of that clock.
`timescale 1ns / 1ps
module serial_reader;
  parameter BIT_CLOCKS = 417;

  reg busy = 1'b0;         // a frame is being read
  reg [7:0] data;          // the byte read
  integer at = 0;          // the bit read next, from 1
  integer countdown = 0;   // clocks to that bit's middle

  // One clock of the line. done is set in the clock that reads a frame's
  // stop bit: data holds its byte, stop the line's value there.
  task look(input line, output done, output stop);
    begin
      done = 1'b0;
      stop = 1'b1;
      if (!busy) begin
        if (line === 1'b0) begin
          busy = 1'b1;
          at = 1;
          countdown = BIT_CLOCKS / 2 + BIT_CLOCKS;
        end
      end else begin
        countdown = countdown - 1;
        if (countdown == 0) begin
          if (at <= 8) begin
            data = {line, data[7:1]};
            at = at + 1;
            countdown = BIT_CLOCKS;
          end else begin
            done = 1'b1;
            stop = line;
            busy = 1'b0;
          end
        end
      end
    end
  endtask
endmodule
