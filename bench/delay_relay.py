#!/usr/bin/env python3
"""Bench only: a TCP relay on localhost that holds every chunk it passes on
for half a round trip in each direction, as a distant network disk does.

delay_relay.py TARGET_PORT ROUND_TRIP_MS: listens on a free port of 127.0.0.1,
prints that port on one line once it listens, and passes every connection on
to TARGET_PORT of 127.0.0.1. A chunk waits for its time, never for the chunks
behind it, so many requests stay in flight as over a real link; the order of
the bytes is kept. Runs until it is killed.
"""
import asyncio
import socket
import sys


async def hold_and_pass(reader, writer, hold):
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def pass_on():
        while True:
            due, data = await queue.get()
            if data is None:
                break
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            writer.write(data)
            await writer.drain()
        writer.close()

    sender = asyncio.create_task(pass_on())
    try:
        while data := await reader.read(1 << 16):
            queue.put_nowait((loop.time() + hold, data))
    except ConnectionError:
        pass
    queue.put_nowait((0, None))
    try:
        await sender
    except ConnectionError:
        pass


async def main():
    target_port, round_trip_ms = int(sys.argv[1]), float(sys.argv[2])
    hold = round_trip_ms / 2000

    async def connect(client_reader, client_writer):
        server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target_port)
        for stream in (client_writer, server_writer):
            stream.get_extra_info("socket").setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        await asyncio.gather(
            hold_and_pass(client_reader, server_writer, hold),
            hold_and_pass(server_reader, client_writer, hold),
        )

    server = await asyncio.start_server(connect, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
